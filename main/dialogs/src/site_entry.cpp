/*
 * Shares the handling of latitude, longitude and airspace case among dialog models that own a
 * FieldSet. The SiteBoxes given at construction name which boxes hold these values. showLastSite
 * fills them from the state, and setLatLonFormat reformats both in a new format. acceptSite
 * validates the whole set, parses the position and writes it back to the state and the settings.
 */
#include "crv/main/dialogs/site_entry.h"

#include "crv/common/configuration.h"
#include "crv/common/error_report.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::main {

using crv::formats::FormatLatLon;
using crv::formats::ParseLatLon;

SiteEntryModel::SiteEntryModel(int fieldCount, SiteBoxes boxes) : fields_(fieldCount), boxes_(boxes) {}

void SiteEntryModel::setLatLonFormat(int fmt) {
    // Latitude is kind 1 and longitude kind 2; each box's check takes the new format as its
    // decimals, so later validation follows the format shown.
    ReformatLatLonBox(fields_.box(boxes_.latitude), fields_.check(boxes_.latitude), 1, fmt);
    ReformatLatLonBox(fields_.box(boxes_.longitude), fields_.check(boxes_.longitude), 2, fmt);
}

void SiteEntryModel::showLastSite(const crv::common::AppState& state) {
    ShowLastSite(fields_.box(boxes_.latitude), state.LastLatitude, 1);
    ShowLastSite(fields_.box(boxes_.longitude), state.LastLongitude, 2);
}

int SiteEntryModel::acceptSite(crv::common::AppState& state, crv::platform::SettingsStore& store,
                               crv::common::MessagePresenter& presenter, const char* formName, double& latitude,
                               double& longitude) {
    // Every enabled, visible box of the set is checked, not only the site boxes, so the models
    // call this before reading any of their own texts.
    const int bad = fields_.validateAll(presenter);
    if (bad >= 0) return bad;
    latitude = ParseLatLon(fields_.box(boxes_.latitude).text());
    longitude = ParseLatLon(fields_.box(boxes_.longitude).text());
    // The position is stored in format 1, the form ShowLastSite puts back into the boxes next
    // time.
    state.LastLatitude = FormatLatLon(latitude, 1, 1);
    state.LastLongitude = FormatLatLon(longitude, 2, 1);
    // The airspace case is trimmed, then padded or cut to 15 characters.
    state.AirspaceCase = crv::formats::leftSet(crv::platform::trimBlanks(fields_.box(boxes_.airspaceCase).text()), 15);
    // A failed save only shows an error: -1 is still returned, and the values already put in the
    // state are kept.
    if (auto saved = crv::common::SaveGeneralSettings(state, store); !saved)
        crv::common::ShowUnexpectedError(presenter, formName, saved.error());
    return -1;
}

}  // namespace crv::main
