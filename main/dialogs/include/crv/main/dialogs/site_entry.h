#pragma once
// What the two dialogs that take a site by hand share (the proponent site and
// the manual navaid): a latitude, a longitude and an airspace case box among
// their own boxes, the last site shown when they open, the switch of the
// lat/lon format, and the first steps of OK, which store the site and the
// airspace case the same way in both. Each dialog keeps its own boxes, their
// checks and what else OK builds.
#include "crv/common/app_state.h"
#include "crv/main/dialogs/field_box.h"
#include "crv/platform/settings_store.h"

namespace crv::main {

class SiteEntryModel {
public:
    FieldSet& fields() { return fields_; }
    const FieldSet& fields() const { return fields_; }

    // Re-expresses both position boxes in lat/lon format `fmt` (1 degrees,
    // minutes and seconds, 2 decimal degrees, 3 decimal minutes); the
    // position stays.
    void setLatLonFormat(int fmt);

protected:
    // Where the shared boxes stand among the dialog's own.
    struct SiteBoxes {
        int latitude;
        int longitude;
        int airspaceCase;
    };
    SiteEntryModel(int fieldCount, SiteBoxes boxes);
    ~SiteEntryModel() = default;
    SiteEntryModel(const SiteEntryModel&) = delete;
    SiteEntryModel& operator=(const SiteEntryModel&) = delete;

    // Both position boxes show the last site entered, in its hemispheres.
    void showLastSite(const crv::common::AppState& state);

    // OK's first steps: every enabled box is checked; the first that fails
    // is returned and nothing is stored. Then the last site and the airspace
    // case (trimmed, 15 columns) are set and saved; a settings file that
    // could not take them is reported under `formName`, and the entry goes
    // on with the values entered (the program's exit tries the save again).
    // Returns -1 with the position entered.
    int acceptSite(crv::common::AppState& state, crv::platform::SettingsStore& store,
                   crv::common::MessagePresenter& presenter, const char* formName, double& latitude, double& longitude);

    FieldSet fields_;

private:
    SiteBoxes boxes_;
};

}  // namespace crv::main
