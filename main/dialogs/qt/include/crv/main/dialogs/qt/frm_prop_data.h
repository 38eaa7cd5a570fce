#pragma once
// The proponent site dialog over ProponentEntryModel.
#include "crv/main/dialogs/proponent_entry.h"
#include "crv/main/dialogs/qt/site_entry_dialog.h"

class QRadioButton;

namespace crv::main::qt {

class frmPropData : public SiteEntryDialog {
    Q_OBJECT
public:
    frmPropData(crv::common::AppState& state, crv::platform::SettingsStore& store,
                crv::common::MessagePresenter& presenter, bool manual, QWidget* parent = nullptr);

    // GetParams: Manual is read on entry; the other values are set only when
    // not cancelled (latitude, longitude and radius only for a database search).
    static void GetParams(QWidget* parent, crv::common::AppState& state, crv::platform::SettingsStore& store,
                          crv::common::MessagePresenter& presenter, float& latitude, float& longitude,
                          float& searchRadius, bool& manual, bool& canceled);

    ProponentEntryModel& model() { return model_; }
    QRadioButton* methodOption(int n) const { return n == 2 ? manualOption_ : searchOption_; }
    const ProponentEntryResult& entryResult() const { return result_; }

protected:
    int acceptModel() override { return model_.accept(state_, store_, presenter_, result_); }

private:
    ProponentEntryModel model_;
    ProponentEntryResult result_;
    QRadioButton* searchOption_ = nullptr;
    QRadioButton* manualOption_ = nullptr;
};

}  // namespace crv::main::qt
