/*
 * Writes fixed-column text lines for FM proponents, navaid searches and reports, and RF-source
 * searches and reports. Each writer makes a ColumnLine of its line kind's length, sets fields by
 * that kind's column ranges and returns the text. Positions go through position(), which reads one
 * of three PositionColumns tables: the FM proponent, navaid search and RF-source search lines all
 * use the RF-source columns, which the static_assert ties to the navaid ones, while each report
 * kind has its own table. Bearings and distances are rounded to whole numbers by nint before they
 * are written.
 */
#include "crv/formats/search_lines.h"

#include <cmath>

#include "crv/formats/numbers.h"

namespace crv::formats {

namespace {

// Example: 2.5 gives 3 and -2.5 gives -3.
long long nint(double v) { return std::llround(v); }  // halves away from zero

// Where a line kind holds the six numbers of a position.
struct PositionColumns {
    Columns latDegrees, latMinutes, latSeconds, lonDegrees, lonMinutes, lonSeconds;
};
// Only the start of latitude degrees and the end of longitude seconds are compared; the inner
// column boundaries are not checked.
static_assert(navaid_line::latDegrees.first == rf_source_line::latDegrees.first &&
                  navaid_line::lonSeconds.last == rf_source_line::lonSeconds.last,
              "navaid and RF-source lines hold their positions in the same columns");
// Used for every search-side line, navaid search lines included, on the strength of the check
// above.
constexpr PositionColumns kCasePosition{rf_source_line::latDegrees, rf_source_line::latMinutes,
                                        rf_source_line::latSeconds, rf_source_line::lonDegrees,
                                        rf_source_line::lonMinutes, rf_source_line::lonSeconds};
constexpr PositionColumns kNavaidReportPosition{navaid_report_line::latDegrees, navaid_report_line::latMinutes,
                                                navaid_report_line::latSeconds, navaid_report_line::lonDegrees,
                                                navaid_report_line::lonMinutes, navaid_report_line::lonSeconds};
constexpr PositionColumns kRfSourceReportPosition{rf_source_report_line::latDegrees, rf_source_report_line::latMinutes,
                                                  rf_source_report_line::latSeconds, rf_source_report_line::lonDegrees,
                                                  rf_source_report_line::lonMinutes, rf_source_report_line::lonSeconds};

// Degrees carry the hemisphere through a negative flag; minutes and seconds are written as two
// digits each.
void position(ColumnLine& line, const PositionColumns& c, const DmsPosition& p) {
    line.degrees(c.latDegrees, p.latDeg, p.latNegative);
    line.twoDigits(c.latMinutes, p.latMin);
    line.twoDigits(c.latSeconds, p.latSec);
    line.degrees(c.lonDegrees, p.lonDeg, p.lonNegative);
    line.twoDigits(c.lonMinutes, p.lonMin);
    line.twoDigits(c.lonSeconds, p.lonSec);
}

}  // namespace

std::string writeFmProponentLine(const FmProponentFields& f) {
    namespace c = fm_proponent_line;
    // Only the position comes from the RF-source layout; every other field uses fm_proponent_line
    // columns.
    ColumnLine line(c::kLength);
    line.text(c::callSign, f.callSign);
    line.real(c::frequency, f.frequencyMHz, 3);
    position(line, kCasePosition, f.position);
    line.real(c::erp, f.erpKw, 4);
    line.integer(c::antennaElevation, f.antennaElevationFt);
    line.text(c::city, f.city);
    line.text(c::state, f.state);
    line.text(c::licenceStatus, f.licenceStatus);
    return line.str();
}

std::string writeNavaidSearchLine(const NavaidSearchFields& f) {
    namespace n = navaid_line;
    namespace c = navaid_search_line;
    // The length comes from navaid_search_line while most fields use the navaid_line columns; back
    // course, name, state and the descriptive fields sit in the search line's own columns.
    ColumnLine line(c::kLength);
    line.text(n::identifier, f.identifier);
    line.integer(n::runwayHeading, f.course);
    line.real(n::frequency, f.frequencyMHz, 3);
    position(line, kCasePosition, f.position);
    line.integer(n::fieldElevation, f.siteElevationFt);
    line.integer(n::runwayLength, f.runwayLengthFt);
    line.integer(n::transmitterPower, f.power);
    line.integer(n::arrayType, 0);  // the default antenna
    line.integer(n::serviceVolumeType, f.serviceVolumeType);
    line.integer(n::serviceVolumeRadius, f.radiusNmi);
    line.integer(n::serviceVolumeHeight, f.heightFt);
    line.integer(c::backCourse, f.backCourse);
    line.text(c::name, f.name);
    line.text(c::state, f.state);
    line.text(c::descriptive1, f.descriptive1);
    line.text(c::descriptive2, f.descriptive2);
    line.text(c::descriptive3, f.descriptive3);
    return line.str();
}

std::string writeNavaidReportLine(const NavaidReportFields& f) {
    namespace c = navaid_report_line;
    ColumnLine line(c::kLength);
    // The class is a single char, viewed as a one-character string.
    line.text(c::classLetter, std::string_view(&f.classLetter, 1));
    line.text(c::identifier, f.identifier);
    line.integer(c::course, f.course);
    line.real(c::frequency, f.frequencyMHz, 3);
    position(line, kNavaidReportPosition, f.position);
    line.integer(c::power, f.power);
    line.integer(c::siteElevation, f.siteElevationFt);
    // Rounded to the nearest whole degree and nautical mile, e.g. 359.5 becomes 360.
    line.integer(c::bearing, nint(f.bearingDeg));
    line.integer(c::distance, nint(f.distanceNmi));
    line.text(c::name, f.name);
    line.text(c::state, f.state);
    return line.str();
}

std::string writeRfSourceSearchLine(const RfSourceSearchFields& f) {
    namespace c = rf_source_line;
    ColumnLine line(c::kLength);
    line.text(c::callSign, f.callSign);
    line.real(c::frequency, f.frequencyMHz, 3);
    position(line, kCasePosition, f.position);
    line.real(c::erp, f.erpKw, 4);
    line.integer(c::antennaElevation, f.antennaElevationFt);
    line.integer(c::elementType, f.elementType);
    // Horizontal pattern, rotation, proponent status and the dummy mask are always written as 0,
    // whatever the input holds.
    line.integer(c::horizontalPattern, 0);
    line.integer(c::rotation, 0);
    line.integer(c::proponentStatus, 0);
    line.text(c::licenceStatus, f.licenceStatus);
    line.integer(c::dummyMask, 0);
    return line.str();
}

std::string writeRfSourceReportLine(const RfSourceReportFields& f) {
    namespace c = rf_source_report_line;
    ColumnLine line(c::kLength);
    line.text(c::callSign, f.callSign);
    line.real(c::frequency, f.frequencyMHz, 3);
    // The licence status comes before the position on report lines, which use their own position
    // columns.
    line.text(c::licenceStatus, f.licenceStatus);
    position(line, kRfSourceReportPosition, f.position);
    line.real(c::erp, f.erpKw, 4);
    line.integer(c::antennaElevation, f.antennaElevationFt);
    line.integer(c::bearing, nint(f.bearingDeg));
    line.integer(c::distance, nint(f.distanceNmi));
    line.text(c::name, f.name);
    line.text(c::state, f.state);
    return line.str();
}

}  // namespace crv::formats
