#include "crv/common/ui/frm_options_model.h"

#include "crv/common/configuration.h"
#include "crv/common/error_report.h"

namespace crv::common::ui {

bool OptionsModel::accept(crv::platform::SettingsStore& store, crv::common::MessagePresenter& presenter) {
    state_.DefaultOutputPlots = plotsFirst;
    state_.AnimationEnabled = animationOn;
    // The choices are in use from here on. They are saved when they (or
    // anything else of the group, such as a change whose save failed) differ
    // from what the file was last given: a save that fails leaves them so,
    // and the next OK saves them.
    if (!crv::common::HasUnsavedSettings(state_, crv::common::SettingsGroup::General)) return true;
    if (auto saved = crv::common::SaveGeneralSettings(state_, store); !saved) {
        crv::common::ShowUnexpectedError(presenter, "frmOptions", saved.error());
        return false;
    }
    return true;
}

}  // namespace crv::common::ui
