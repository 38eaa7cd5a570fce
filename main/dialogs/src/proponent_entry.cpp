/*
 * Takes the proponent FM station's site, either entered by hand or as the centre of a search. The
 * constructor shows the last site and starts with the identifier and frequency disabled. setMethod
 * switches between manual entry, which enables those two boxes, and search, which enables the
 * radius instead. accept validates through acceptSite. It then either writes a fixed-column
 * proponent record into the state or returns the position and radius in the result for a search.
 */
#include "crv/main/dialogs/proponent_entry.h"

#include "crv/formats/case_file.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::main {

using crv::formats::FormatField;
using crv::formats::FormatLatLon;
using crv::formats::Val;

using namespace crv::common;

std::string BuildProponentRecord(const std::string& identifier, const std::string& frequencyText, double latitude,
                                 double longitude) {
    namespace rf = crv::formats::rf_source_line;
    using crv::formats::putText;
    // The record is as wide as the proponentRecord column range, in blanks, so unset columns stay
    // blank.
    std::string record(static_cast<std::size_t>(rf::proponentRecord.width()), ' ');
    putText(record, rf::callSign, identifier);
    // The frequency as the box shows it, right-aligned in its 7 columns.
    const std::string f = std::string(crv::platform::trimBlanks(frequencyText));
    // " 98.1 " trims to "98.1" and is written as "   98.1"; text of 7 or more characters goes in
    // as it is.
    putText(record, rf::frequency, f.size() < 7 ? std::string(7 - f.size(), ' ') + f : f);
    putText(record, rf::latitude, FormatLatLon(latitude, 1, 0));
    putText(record, rf::longitude, FormatLatLon(longitude, 2, 0));
    // A station entered by hand has no power or antenna height yet: 0 kW at 0 ft.
    putText(record, rf::erp, "  0.0000");
    putText(record, rf::antennaElevation, "    0");
    return record;
}

ProponentEntryModel::ProponentEntryModel(const AppState& state, bool manual)
    : SiteEntryModel(FieldCount, {Latitude, Longitude, AirspaceCase}) {
    fields_.setCheck(Identifier, kFieldNotBlank, 7, 0, 0, 0, 7);
    // The frequency must lie between 88.0 and 117.9 and is shown with 3 decimals.
    fields_.setCheck(Frequency, kFieldReal, 7, 88.0f, 117.9f, 3, 7);
    fields_.setCheck(Latitude, kFieldLatLon, 0, 1, 90, 1, 0);
    fields_.setCheck(Longitude, kFieldLatLon, 0, 2, 180, 1, 0);
    fields_.setCheck(AirspaceCase, 1, 15, 0, 0, 0, 15);  // text that may be blank
    fields_.setCheck(SearchRadius, kFieldInteger, 2, 1, 15, 0, 2);
    fields_.box(Identifier).identifier = true;
    // Both stay disabled, and so escape validation, until setMethod(true) enables them.
    fields_.box(Identifier).enabled = false;
    fields_.box(Frequency).enabled = false;

    // First activation.
    showLastSite(state);
    // The radius starts at 3, the same value accept uses when the radius box is hidden.
    fields_.box(SearchRadius).setText(FormatField(3, 2, 0));
    // Only the "SCI" model type shows the radius; a hidden box is skipped by validateAll.
    radiusVisible_ = state.ModelType == "SCI";
    fields_.box(SearchRadius).visible = radiusVisible_;
    // Only a manual start copies the trimmed airspace case into its box and switches to manual
    // entry.
    if (manual) {
        fields_.box(AirspaceCase).setText(std::string(crv::platform::trimBlanks(state.AirspaceCase)));
        setMethod(true);
    }
}

void ProponentEntryModel::setMethod(bool manual) {
    manual_ = manual;
    // Each switch resets the identifier to "PROP" or empty and clears the frequency, so a manual
    // OK needs a frequency typed in, because an empty real field fails validation.
    fields_.box(Identifier).setText(manual ? "PROP" : "");
    fields_.box(Identifier).enabled = manual;
    fields_.box(Frequency).enabled = manual;
    fields_.box(SearchRadius).enabled = !manual;
    fields_.box(Frequency).setText("");
}

int ProponentEntryModel::accept(AppState& state, crv::platform::SettingsStore& store, MessagePresenter& presenter,
                                ProponentEntryResult& result) {
    double latitude = 0, longitude = 0;
    const int bad = acceptSite(state, store, presenter, "frmPropData", latitude, longitude);
    if (bad >= 0) return bad;
    // The result is reset first, so a manual accept returns zero position and radius.
    result = ProponentEntryResult{};
    result.Canceled = false;
    result.Manual = manual_;
    if (manual_) {
        state.ProponentRecord =
            BuildProponentRecord(fields_.box(Identifier).text(), fields_.box(Frequency).text(), latitude, longitude);
    } else {
        result.Latitude = static_cast<float>(latitude);
        result.Longitude = static_cast<float>(longitude);
        // The field edition has no radius field: its searches always use 3 nmi.
        result.SearchRadius = radiusVisible_ ? static_cast<float>(Val(fields_.box(SearchRadius).text())) : 3.0f;
    }
    return -1;
}

}  // namespace crv::main
