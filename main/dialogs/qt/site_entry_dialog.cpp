/*
 * Lays out the shared site entry window and keeps its widgets and model in step. addBoxes must run
 * first, as it stores the model and creates top_; the subclass then builds its options and calls
 * finish, which adds the format options and buttons and does the first pullAll. Text goes from
 * widget to model with pushBox before any model step, the format change or OK, and from model to
 * widget with pullAll after it, so rewrites and the enabled and shown states appear.
 */
#include "crv/main/dialogs/qt/site_entry_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "crv/common/ui/qt/dialog_buttons.h"
#include "crv/common/ui/qt/form_services.h"
#include "crv/common/ui/qt/help.h"
#include "crv/common/ui/qt/lat_lon_options.h"
#include "crv/main/dialogs/qt/box_edit.h"
#include "crv/main/dialogs/qt/dialog_runner.h"

namespace crv::main::qt {

SiteEntryDialog::SiteEntryDialog(crv::common::AppState& state, crv::platform::SettingsStore& store,
                                 crv::common::MessagePresenter& presenter, QWidget* parent)
    : QDialog(parent), state_(state), store_(store), presenter_(presenter) {
    initMainDialogsHelp();
}

void SiteEntryDialog::addBoxes(SiteEntryModel& model, const std::vector<const char*>& captions) {
    // pullAll, onOk and the format handler all use model_, so addBoxes has to come before finish.
    model_ = &model;
    auto* grid = new QGridLayout;
    // One row per model field; captions.at throws if there are fewer captions than fields.
    for (int k = 0; k < model.fields().size(); ++k) {
        auto* label = new QLabel(QString::fromLatin1(captions.at(static_cast<std::size_t>(k))), this);
        auto* e = makeBoxEdit(model.fields(), k, presenter_, this);
        e->setObjectName(QStringLiteral("txtEditBox%1").arg(k));
        labels_.push_back(label);
        edits_.push_back(e);
        grid->addWidget(label, k, 0);
        grid->addWidget(e, k, 1);
    }
    // top_ becomes the dialog's layout, with the box grid as its left column.
    top_ = new QHBoxLayout(this);
    top_->addLayout(grid);
}

void SiteEntryDialog::widenBox(int k, int chars) {
    // The width of one '0' times chars: with a 7-pixel zero, 16 chars gives a 112-pixel minimum.
    edit(k)->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
}

void SiteEntryDialog::finish(QWidget* choice, const QString& helpTopic) {
    auto* formatBox = crv::common::ui::LatLonFormatOptions(
        QStringLiteral("Lat/Lon &Format"), formatOptions_,
        [this](int n) {
            // What is typed so far is what gets re-expressed.
            for (int k = 0; k < static_cast<int>(edits_.size()); ++k) pushBox(edit(k), model_->fields(), k);
            // The model re-expresses both position boxes in format n; pullAll then shows the new
            // text.
            model_->setLatLonFormat(n);
            pullAll();
        },
        this);

    using crv::common::ui::DialogButtons;
    auto* buttons = new DialogButtons(Qt::Vertical, DialogButtons::Space::After, this);
    const auto standard = buttons->addOkCancelHelp(this);
    ok_ = standard.ok;
    ok_->setObjectName(QStringLiteral("cmdOK"));
    cancel_ = standard.cancel;
    auto* help = standard.help;
    markNoValidate(cancel_);
    markNoValidate(help);  // help is read without the field being checked
    // No default button: Enter in a box moves on to the next one.
    for (auto* b : {ok_, cancel_, help}) b->setAutoDefault(false);

    auto* right = new QVBoxLayout;
    right->addWidget(choice);
    right->addWidget(formatBox);
    right->addStretch();
    top_->addLayout(right);
    top_->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SiteEntryDialog::onOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [helpTopic] { crv::common::ui::showHelp(helpTopic); });
    // The first pull fills every box once all widgets exist.
    pullAll();
    crv::common::ui::PlaceForm(this);
}

void SiteEntryDialog::pullAll() {
    for (int k = 0; k < static_cast<int>(edits_.size()); ++k) {
        pullBox(edit(k), model_->fields(), k);
        const FieldBox& box = model_->fields().box(k);
        auto* label = labels_[static_cast<std::size_t>(k)];
        // The label mirrors the box's shown and enabled state; the box's own enabled state was set
        // in pullBox.
        edit(k)->setVisible(box.visible);
        label->setVisible(box.visible);
        label->setEnabled(box.enabled);
    }
}

void SiteEntryDialog::onOk() {
    if (crv::common::ui::focusRefused()) return;
    // Every box is pushed so the model checks the text as it is now.
    for (int k = 0; k < static_cast<int>(edits_.size()); ++k) pushBox(edit(k), model_->fields(), k);
    const int bad = acceptModel();
    // Pulled before the result is tested, so rewritten text and states show whether or not a box
    // failed.
    pullAll();
    if (bad >= 0) {
        // The model's box index is also the index into edits_, since both were built in the same k
        // order.
        focusBox(edit(bad));
        return;
    }
    accept();
}

}  // namespace crv::main::qt
