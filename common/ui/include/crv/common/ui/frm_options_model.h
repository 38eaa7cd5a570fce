#pragma once
// The logic of the "Options" dialog: which results Display Results shows first
// and whether the main window's picture is animated.
#include "crv/common/app_state.h"
#include "crv/common/messages.h"
#include "crv/platform/settings_store.h"

namespace crv::common::ui {

class OptionsModel {
public:
    explicit OptionsModel(crv::common::AppState& state)
        : state_(state), plotsFirst(state.DefaultOutputPlots), animationOn(state.AnimationEnabled) {}

    // OK: the choices go to the state, and the "General" group is saved when
    // it holds anything not yet written (these choices, or a change whose
    // earlier save failed). A failed save is reported and returns false: the
    // dialog stays open, and the choices, in use, stay unsaved for the next
    // OK or the exit.
    bool accept(crv::platform::SettingsStore& store, crv::common::MessagePresenter& presenter);

private:
    crv::common::AppState& state_;

public:
    bool plotsFirst;   // "Show plots first", else "Show reports first"
    bool animationOn;  // "Animation on", else "Animation off"
};

}  // namespace crv::common::ui
