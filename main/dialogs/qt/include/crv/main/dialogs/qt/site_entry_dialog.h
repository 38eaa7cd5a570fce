#pragma once
// The window both site entry dialogs are (the proponent site and the manual
// navaid, over a SiteEntryModel): a column of labelled boxes, the dialog's own
// options above the lat/lon format options, and OK, Cancel and Help. OK copies
// the boxes into the model and runs its accept: a box that fails takes the
// focus, else the dialog closes. Each dialog brings its boxes' captions, its
// options, its help topic and what its accept does.
#include <QDialog>
#include <QString>

#include <array>
#include <vector>

#include "crv/common/ui/qt/field_edit.h"
#include "crv/main/dialogs/site_entry.h"

class QHBoxLayout;
class QLabel;
class QRadioButton;
class QPushButton;

namespace crv::main::qt {

class SiteEntryDialog : public QDialog {
    Q_OBJECT
public:
    crv::common::ui::FieldEdit* edit(int k) const { return edits_.at(static_cast<std::size_t>(k)); }
    QRadioButton* formatOption(int n) const { return formatOptions_[static_cast<std::size_t>(n - 1)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    SiteEntryDialog(crv::common::AppState& state, crv::platform::SettingsStore& store,
                    crv::common::MessagePresenter& presenter, QWidget* parent);

    // The boxes of `model`, box k named "txtEditBoxK" with captions[k] beside
    // it. Called first: the boxes come first in the Tab order, before the
    // options the dialog adds next.
    void addBoxes(SiteEntryModel& model, const std::vector<const char*>& captions);
    // Box k at least `chars` digits wide.
    void widenBox(int k, int chars);
    // The rest, once the dialog's own options (`choice`) stand: the format
    // options below them, OK, Cancel and Help (`helpTopic`), the boxes filled
    // from the model and the dialog placed.
    void finish(QWidget* choice, const QString& helpTopic);
    // Model to widgets: each box's text, its enabled and shown state, and its label's.
    void pullAll();
    // OK's step of the dialog's model: the first box that fails, or -1.
    virtual int acceptModel() = 0;

    crv::common::AppState& state_;
    crv::platform::SettingsStore& store_;
    crv::common::MessagePresenter& presenter_;

private:
    void onOk();

    SiteEntryModel* model_ = nullptr;
    QHBoxLayout* top_ = nullptr;
    std::vector<crv::common::ui::FieldEdit*> edits_;
    std::vector<QLabel*> labels_;
    std::array<QRadioButton*, 3> formatOptions_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace crv::main::qt
