/*
 * Builds a hand-entered navaid record from a dialog model whose boxes are set up by navaid type.
 * The constructor sets every box's check. setNavaidType then fills the frequency limits and
 * default texts from the NavaidTypeOf table and enables only the boxes that type uses. accept
 * first runs the shared site acceptance, which validates the enabled, visible boxes and stores the
 * position and airspace case. Only after that does it join the box texts with the row's fixed
 * power, array and service volume codes in BuildNavaidRecord.
 */
#include "crv/main/dialogs/manual_navaid.h"

#include "crv/formats/lat_lon.h"

namespace crv::main {

using crv::formats::FormatLatLon;

using namespace crv::common;

std::string BuildNavaidRecord(const NavaidRecordFields& f) {
    namespace nav = crv::formats::navaid_line;
    using crv::formats::putText;
    // The record starts as blanks of the fixed record length, so columns no putText reaches stay
    // blank; the tests expect 72 characters.
    std::string r(kNavaidRecordLength, ' ');
    // putText left-aligns a short text and cuts a long one to its columns, so "ABCDEF" lands as
    // "ABC" in the three identifier columns.
    putText(r, nav::identifier, f.identifier);
    putText(r, nav::runwayHeading, f.heading);
    putText(r, nav::frequency, f.frequency);
    // Format 0 is the record's numeric layout: N 38 53 24 becomes " 38 53 24", and a southern
    // latitude carries a minus sign.
    putText(r, nav::latitude, FormatLatLon(f.latitude, 1, 0));
    putText(r, nav::longitude, FormatLatLon(f.longitude, 2, 0));
    putText(r, nav::fieldElevation, f.elevation);
    putText(r, nav::runwayLength, f.runwayLength);
    putText(r, nav::transmitterPower, f.power);
    putText(r, nav::arrayType, f.arrayType);
    putText(r, nav::serviceVolumeType, f.svType);
    putText(r, nav::serviceVolumeRadius, f.svRadius);
    putText(r, nav::serviceVolumeHeight, f.svHeight);
    // The back-course flag sits in columns of the record layout, not of the search-line layout the
    // other fields use.
    putText(r, crv::formats::navaid_record::backCourse, f.backCourse);
    return r;
}

// Types 1 to 4 pick their own row; any other type, including 0 or a negative one, falls back to
// row 4, the "COM" row.
const NavaidTypeRow& NavaidTypeOf(int type) {
    // The limits are singles, as the field check compares them.
    static const NavaidTypeRow rows[] = {
        {108.1f, 111.95f, "ILS", "110.100", " 15", " 0", " 0"},
        {108.1f, 111.95f, "TLS", "110.100", "  1", "35", " 4"},
        {108.0f, 117.975f, "VOR", "112.000", " 50", "36", " 5"},
        {118.0f, 136.0f, "COM", "127.000", " 10", "37", " 8"},
    };
    return rows[(type >= 1 && type <= 4 ? type : 4) - 1];
}

ManualNavaidModel::ManualNavaidModel(const AppState& state)
    : SiteEntryModel(FieldCount, {Latitude, Longitude, AirspaceCase}) {
    // A maxLength of 0, as the latitude and longitude boxes get, switches off the full-box check
    // in FieldSet::filterKey.
    fields_.setCheck(Identifier, kFieldNotBlank, 3, 0, 0, 0, 3);
    fields_.setCheck(Frequency, kFieldReal, 7, 0, 0, 3, 7);
    fields_.setCheck(Heading, kFieldInteger, 3, 0, 360, 0, 3);
    fields_.setCheck(Latitude, kFieldLatLon, 0, 1, 90, 1, 0);
    fields_.setCheck(Longitude, kFieldLatLon, 0, 2, 180, 1, 0);
    fields_.setCheck(Elevation, kFieldInteger, 5, -999, 99999, 0, 5);
    fields_.setCheck(SvRadius, kFieldInteger, 3, 1, 999, 0, 3);
    fields_.setCheck(SvHeight, kFieldInteger, 5, 1, 99900, 0, 5);
    fields_.setCheck(AirspaceCase, 1, 15, 0, 0, 0, 15);  // text that may be blank
    // An identifier box refuses keys and text other than ASCII letters, digits, blanks and "-".
    fields_.box(Identifier).identifier = true;

    // setNavaidType runs first so its texts and enabled flags are in place. Type 1 does not touch
    // the heading, so the heading is set right after it.
    setNavaidType(1);
    fields_.box(Elevation).setText("    0");
    fields_.box(Heading).setText("  0");
    // Shows the last kept latitude and longitude, or zero degrees north and west when the state
    // holds none.
    showLastSite(state);
}

// Every switch rewrites the identifier, frequency and service volume texts, so values typed there
// are lost. For example, type 3 after a heading of "123" shows "  0".
void ManualNavaidModel::setNavaidType(int type) {
    type_ = type;
    const NavaidTypeRow& row = NavaidTypeOf(type);
    fields_.check(Frequency).min = row.minMHz;
    fields_.check(Frequency).max = row.maxMHz;
    fields_.box(Frequency).setText(row.frequency);
    fields_.box(Identifier).setText(row.identifier);
    if (type == 3 || type == 4) fields_.box(Heading).setText("  0");
    if (type == 4) {
        fields_.box(SvRadius).setText("100");
        fields_.box(SvHeight).setText(" 1000");
    } else {
        fields_.box(SvRadius).setText("  0");
        fields_.box(SvHeight).setText("    0");
    }
    // Only types 1 and 2 keep an editable heading, and only type 4 takes a radius and height;
    // validateAll skips disabled boxes.
    fields_.box(Heading).enabled = type == 1 || type == 2;
    fields_.box(SvRadius).enabled = type == 4;
    fields_.box(SvHeight).enabled = type == 4;
}

int ManualNavaidModel::accept(AppState& state, crv::platform::SettingsStore& store, MessagePresenter& presenter) {
    double latitude = 0, longitude = 0;
    // A failed box index comes back before anything is built, so the dialog can focus that box;
    // state.NavaidRecord stays as it was.
    const int bad = acceptSite(state, store, presenter, "frmNavData", latitude, longitude);
    if (bad >= 0) return bad;

    // These codes are never typed: type 4 gives power " 10", array type "37" and service volume
    // type " 8".
    const NavaidTypeRow& row = NavaidTypeOf(type_);
    NavaidRecordFields f;
    f.identifier = fields_.box(Identifier).text();
    f.heading = fields_.box(Heading).text();
    f.frequency = fields_.box(Frequency).text();
    f.latitude = latitude;
    f.longitude = longitude;
    f.elevation = fields_.box(Elevation).text();
    f.power = row.power;
    f.arrayType = row.arrayType;
    f.svType = row.svType;
    f.svRadius = fields_.box(SvRadius).text();
    f.svHeight = fields_.box(SvHeight).text();
    state.NavaidRecord = BuildNavaidRecord(f);
    state.ProponentRecord.clear();  // a hand-entered facility has no proponent
    return -1;
}

}  // namespace crv::main
