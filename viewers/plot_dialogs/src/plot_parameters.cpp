/*
 * Keeps a working copy of the interference and navaid level bands and the plot colours, taken from
 * the application state. Every level that is loaded, entered, stepped or restored is clamped by
 * held. The dialog edits only this copy. accept copies it back into the state and reports whether
 * anything differed, and ApplyPlotParameters adds the save to the settings store.
 */
#include "crv/viewers/plot_parameters.h"

#include "crv/common/configuration.h"

#include <algorithm>
#include <utility>

namespace crv::viewers {

namespace {
// The range depends only on the kind of value, so both bands share it. Per the tests, 30000 held
// as a Minimum gives 50 and 0 held as an Increment gives 1.
std::int16_t held(int v, BandValue which) {
    return static_cast<std::int16_t>(
        std::clamp(v, PlotParametersController::lowest(which), PlotParametersController::highest(which)));
}
}  // namespace

// Stored levels are clamped on the way in. The navaid band is shown only when ModelType is "SCI".
PlotParametersController::PlotParametersController(const common::AppState& state)
    : intMin_(held(state.IntLevelMin, BandValue::Minimum)),
      intIncr_(held(state.IntLevelIncr, BandValue::Increment)),
      navMin_(held(state.NavLevelMin, BandValue::Minimum)),
      navIncr_(held(state.NavLevelIncr, BandValue::Increment)),
      colours_(state.PlotColors),
      navVisible_(state.ModelType == "SCI") {}

std::int16_t& PlotParametersController::ref(Band band, BandValue which) {
    if (band == Band::Interference) return which == BandValue::Minimum ? intMin_ : intIncr_;
    return which == BandValue::Minimum ? navMin_ : navIncr_;
}
// Reuses the mutable overload's choice and returns a copy, so nothing is written through it.
std::int16_t PlotParametersController::ref(Band band, BandValue which) const {
    return const_cast<PlotParametersController*>(this)->ref(band, which);
}

int PlotParametersController::value(Band band, BandValue which) const { return ref(band, which); }

// Returns false when v had to be clamped: a Navaid Minimum of -250 stores -200 and reports false.
bool PlotParametersController::setValue(Band band, BandValue which, int v) {
    ref(band, which) = held(v, which);
    return ref(band, which) == v;
}

// setValue holds the sum at the range end, so repeated arrows stop there: 49 plus two steps of +1
// gives 50, then 50.
void PlotParametersController::step(Band band, BandValue which, int delta) {
    setValue(band, which, value(band, which) + delta);
}

// Entry k-1 reads "<= m + (k-1)*i" for k 1..13, and entry 13 is the open class above m + 12*i.
// With m 3 and i 3 that gives 3, 6, ..., 39 and "> 39".
std::array<std::string, common::kLevelClasses> PlotParametersController::captions(Band band) const {
    const std::string p = band == Band::Interference ? "int" : "nav";
    const int m = value(band, BandValue::Minimum), i = value(band, BandValue::Increment);
    std::array<std::string, common::kLevelClasses> out;
    for (int k = 1; k <= 13; ++k) out[k - 1] = p + " <= " + std::to_string(m + (k - 1) * i);
    out[13] = p + " >  " + std::to_string(m + 12 * i);
    return out;
}

void PlotParametersController::exchangeColours(int j, int k) { std::swap(colours_.at(j), colours_.at(k)); }

// A negative selection means no swatch has focus and is returned as is. An arrow past either end
// is ignored. In move mode the colour travels with the focus.
int PlotParametersController::arrowOnSwatch(int delta) {
    if (selected_ < 0) return selected_;
    const int target = selected_ + delta;
    if (target < 0 || target >= common::kLevelClasses) return selected_;
    if (moveMode_) exchangeColours(selected_, target);
    selected_ = target;
    return selected_;
}

// A drop on its own swatch changes neither the colours nor the selection.
void PlotParametersController::dropSwatch(int j, int k) {
    if (j == k) return;
    exchangeColours(j, k);
    selected_ = k;
}

void PlotParametersController::restoreDefaults(const common::AppState& state) {
    intMin_ = held(state.DefIntLevelMin, BandValue::Minimum);
    intIncr_ = held(state.DefIntLevelIncr, BandValue::Increment);
    navMin_ = held(state.DefNavLevelMin, BandValue::Minimum);
    navIncr_ = held(state.DefNavLevelIncr, BandValue::Increment);
    colours_ = state.DefPlotColors;
}

// Writes only fields that differ, so an edit undone before OK returns false.
bool PlotParametersController::accept(common::AppState& state) const {
    bool changed = false;
    auto store = [&](std::int16_t& global, std::int16_t v) {
        if (global != v) {
            global = v;
            changed = true;
        }
    };
    store(state.IntLevelMin, intMin_);
    store(state.IntLevelIncr, intIncr_);
    store(state.NavLevelMin, navMin_);
    store(state.NavLevelIncr, navIncr_);
    for (int k = 0; k < common::kLevelClasses; ++k) {
        if (state.PlotColors[k] != colours_[k]) {
            state.PlotColors[k] = colours_[k];
            changed = true;
        }
    }
    return changed;
}

platform::Expected<bool> ApplyPlotParameters(const PlotParametersController& controller, common::AppState& state,
                                             platform::SettingsStore& store) {
    // The state takes the new values before the save is tried, so a failed save still leaves them
    // in use.
    const bool changed = controller.accept(state);
    // A change whose save failed at an earlier OK is in use but not in the
    // file: this OK saves it, even when it changes nothing itself.
    if (!common::HasUnsavedSettings(state, common::SettingsGroup::PlotParameters)) return changed;
    if (auto saved = common::SavePlotParameters(state, store); !saved) return platform::makeError(saved.error());
    return changed;
}

}  // namespace crv::viewers
