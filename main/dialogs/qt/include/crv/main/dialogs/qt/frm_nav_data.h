#pragma once
// The manual navaid entry dialog over ManualNavaidModel.
#include <array>

#include "crv/main/dialogs/manual_navaid.h"
#include "crv/main/dialogs/qt/site_entry_dialog.h"

class QRadioButton;

namespace crv::main::qt {

class frmNavData : public SiteEntryDialog {
    Q_OBJECT
public:
    frmNavData(crv::common::AppState& state, crv::platform::SettingsStore& store,
               crv::common::MessagePresenter& presenter, QWidget* parent = nullptr);

    // ManualNavaidEntry: on OK the navaid record is set and the proponent record cleared.
    static void ManualNavaidEntry(QWidget* parent, crv::common::AppState& state, crv::platform::SettingsStore& store,
                                  crv::common::MessagePresenter& presenter, bool& canceled);

    ManualNavaidModel& model() { return model_; }
    QRadioButton* typeOption(int n) const { return typeOptions_[static_cast<std::size_t>(n - 1)]; }

protected:
    int acceptModel() override { return model_.accept(state_, store_, presenter_); }

private:
    ManualNavaidModel model_;
    std::array<QRadioButton*, 4> typeOptions_{};
};

}  // namespace crv::main::qt
