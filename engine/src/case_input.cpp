/*
 * Reads the simulation data file copy in a run folder into a fresh EngineState. The reads go in
 * file order: version line, navaid line, RF-source lines up to the " $$$$" terminator, options
 * line, then the case line and its option texts. Each line is checked as it is read, and the first
 * bad value refuses the run with a message naming the line and the file's path. The order matters:
 * station reading compares each frequency with the navaid's whole-kHz frequency, and it marks
 * which FM pattern files are used. Proponents and the grid angle are then derived, and the pattern
 * and calibration files that the navaid, stations and options call for are read, before the state
 * is handed to the caller.
 */
#include "case_input.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/formats/result_names.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"
#include "failure.h"
#include "file_units.h"
#include "fixed_text.h"
#include "geodesy.h"
#include "navaid_models.h"
#include "paths.h"
#include "pattern_files.h"

namespace crv::engine {

namespace {

using crv::formats::Columns;
using crv::formats::textAt;
using crv::platform::LineReader;
namespace nav = crv::formats::navaid_line;
namespace src = crv::formats::rf_source_line;
namespace cl = crv::formats::case_line;

// The routine name every refusal in this file is reported under.
constexpr const char* kRoutine = kReadDataRoutine;
// How messages name the file being read.
constexpr const char* kCaseFile = "simulation data file";

// Every refusal below funnels through here, so all carry the same routine name.
[[noreturn]] void refuse(std::string message) { fail(kRoutine, std::move(message)); }

// A line its record refuses: a value that ran into a blank column of the
// layout (read on, it would be taken cut), or a field that holds no number.
// Refused with the line and the field, so the user can find it.
[[noreturn]] void unreadable(const std::string& line, const crv::formats::CaseLineFault& fault,
                             crv::formats::CaseLineKind kind, long number, const std::string& path) {
    // A value reaching a column that must be blank gets its own text naming the field and the
    // column.
    if (fault.kind == crv::formats::CaseLineFault::Kind::RunsPastColumns)
        refuse(crv::formats::runsPastColumnsText("line " + std::to_string(number) + " of " + kCaseFile,
                                                 crv::formats::caseFieldName(kind, fault.field)) +
               " (column " + std::to_string(fault.column) + " is not blank):\r" + path);
    // Any other fault is a field that holds no number; its trimmed text and column range go into
    // the message.
    const Columns c = fault.columns;
    refuse("Could not read the number \"" + std::string(crv::formats::trimmedAt(line, c)) + "\" in line " +
           std::to_string(number) + ", columns " + std::to_string(c.first) + "-" + std::to_string(c.last) + ", of " +
           kCaseFile + ":\r" + path);
}

// The line's record must hold blanks in its layout's blank columns, also
// where the engine leaves some of its fields unread. (The options line is
// read list-directed, its values in a row whatever their columns: a value
// that runs into its neighbour's columns is never read cut there, and
// hand-made case copies stand their options anywhere on the line.)
void checkBlankColumns(const std::string& line, crv::formats::CaseLineKind kind, long number, const std::string& path) {
    if (const auto fault = crv::formats::blankColumnFault(line, kind)) unreadable(line, *fault, kind, number, path);
}

// Degrees with the hemisphere's sign, as the reports print them ("-0" reads 0
// and keeps its hemisphere in `negative`).
std::int32_t signedDegrees(const crv::formats::DmsField& f) { return f.negative ? -f.degrees : f.degrees; }

// A navaid's or station's position as its line holds it, and in decimal
// degrees.
template <class Site>
void takePosition(Site& site, const crv::formats::DmsField& latitude, const crv::formats::DmsField& longitude) {
    // The integer parts are kept for printing, with the hemisphere folded into the degrees' sign.
    site.latDeg = signedDegrees(latitude);
    site.latMin = latitude.minutes;
    site.latSec = latitude.seconds;
    site.lonDeg = signedDegrees(longitude);
    site.lonMin = longitude.minutes;
    site.lonSec = longitude.seconds;
    // The hemisphere flag is passed separately because a degrees value of 0 cannot carry a minus
    // sign.
    site.latitude = DMS2Deg(site.latDeg, site.latMin, site.latSec, latitude.negative);
    site.longitude = DMS2Deg(site.lonDeg, site.lonMin, site.lonSec, longitude.negative);
}

[[noreturn]] void endsEarly(const std::string& detail, const std::string& path) {
    refuse("The simulation data file ends early (" + detail + "):\r" + path);
}

// The next line, or the failure that says why there is none: a read error
// or an over-long line is not the end of the file.
bool nextLine(LineReader& in, std::string& line, const std::string& path) {
    if (in.next(line)) return true;
    if (in.failed()) refuse("Could not read simulation data file (" + in.reason() + "):\r" + path);
    // False only at a clean end of file; each caller decides whether that end is too early.
    return false;
}

// The longest line the case file can hold: fixed columns to 75, the options
// line and the option texts well within it. A longer line is not a case file.
constexpr std::size_t kMaxCaseLine = 512;

// Adds 0.2 kHz before rounding to the nearest kHz. 100.0004 MHz gives 100000.6 and rounds to
// 100001 kHz, while 100.0002 MHz gives 100000.4 and stays 100000 kHz.
std::int32_t toKHz(double frequencyMHz) { return static_cast<std::int32_t>(std::lround(frequencyMHz * 1000.0 + 0.2)); }

// Frequencies feed logarithms and whole-kHz comparisons: they must be positive
// and small enough for a kHz count.
bool usableFrequency(double mhz) { return std::isfinite(mhz) && mhz > 0.0 && mhz < 1.0e6; }

// Navaid array types whose model uses the transmitter power, so readNavaid requires it to be
// positive for them.
bool arrayUsesPower(int arrayType) {
    return (arrayType >= 2 && arrayType <= 31) || arrayType == 33 || arrayType == 34 || arrayType == 36 ||
           arrayType == 37 || arrayType == 38;
}

// The version line must be the current run version; any other is refused as an obsolete file.
void readVersion(LineReader& in, const std::string& path) {
    std::string line;
    if (!nextLine(in, line, path)) endsEarly("no version line", path);
    if (!crv::formats::isRunVersion(line)) refuse("Could not read obsolete data file");
}

// Fills the navaid from its line. The frequency in whole kHz is set here because readStations
// compares each station against it.
void readNavaid(LineReader& in, const std::string& path, Facility& nav) {
    std::string line;
    if (!nextLine(in, line, path)) endsEarly("no navaid line", path);
    const long number = in.lineNumber();
    crv::formats::CaseLineFault fault;
    const auto n = crv::formats::readNavaidLine(line, nullptr, &fault);
    // unreadable does not return, so n is known to hold a value below.
    if (!n) unreadable(line, fault, crv::formats::CaseLineKind::Navaid, number, path);
    nav.identifier = withoutPadding(n->identifier);
    nav.runwayHeadingDeg = n->runwayHeadingDeg;
    nav.frequencyMHz = n->frequencyMHz;
    takePosition(nav, n->latitude, n->longitude);
    nav.fieldElevationFt = n->fieldElevationFt;
    nav.runwayLengthFt = n->runwayLengthFt;
    nav.transmitterPower = n->transmitterPower;
    const std::int32_t arrayType = n->arrayType;
    const std::int32_t svType = n->serviceVolumeType;
    nav.serviceVolumeRadiusNmi = n->serviceVolumeRadiusNmi;
    nav.serviceVolumeHeightFt = n->serviceVolumeHeightFt;

    // Ranges are checked on the raw values, before array type 0 is replaced.
    if (arrayType < 0 || arrayType > 38) refuse("Invalid navaid array type");
    if (svType < 0 || svType > 8) refuse("Invalid navaid service volume type");
    // Array type 0 is taken as type 6.
    nav.arrayType = static_cast<std::int16_t>(arrayType == 0 ? 6 : arrayType);
    nav.serviceVolumeType = static_cast<std::int16_t>(svType);

    // The array and service-volume types must fit each other; a non-empty text says how they do
    // not.
    const std::string mismatch = navaidModelMismatch(nav.arrayType, nav.serviceVolumeType);
    if (!mismatch.empty()) refuse(mismatch);
    if (!usableFrequency(nav.frequencyMHz))
        refuse("Invalid navaid frequency in line " + std::to_string(number) + " of " + kCaseFile +
               " (it must be greater than 0 MHz).");
    nav.frequencyKHz = toKHz(nav.frequencyMHz);
    // Written as !(power > 0) so that a NaN power is refused too.
    if (arrayUsesPower(nav.arrayType) && !(nav.transmitterPower > 0.0))
        refuse("Invalid navaid transmitter power in line " + std::to_string(number) + " of " + kCaseFile +
               " (it must be greater than 0).");
}

// Indexed by pattern number, so index 0 stays unused: horizontal patterns 1-25 and vertical
// patterns 1-6, marked while the stations are read.
struct PatternMarks {
    std::array<bool, 26> horizontal{};
    std::array<bool, 7> vertical{};
};

// Reads RF-source lines until the terminator line. The ordinal counts every RF-source line,
// ignored ones included, because result files name stations by line position.
void readStations(LineReader& in, const std::string& path, EngineState& s, PatternMarks& marks) {
    std::string line;
    int ordinal = 0;
    for (;;) {
        ++ordinal;
        if (!nextLine(in, line, path)) endsEarly("no line \" $$$$\" after the RF sources", path);
        if (crv::formats::isRfSourceTerminator(line)) return;
        const long number = in.lineNumber();
        // Blank columns are checked over the whole line, although only the columns up to the
        // licence status are parsed below.
        checkBlankColumns(line, crv::formats::CaseLineKind::RfSource, number, path);
        // The engine has no use for the dummy mask after the licence status.
        const std::string_view used = textAt(line, Columns{1, src::licenceStatus.last});
        crv::formats::CaseLineFault fault;
        const auto r = crv::formats::readRfSourceLine(used, &fault);
        if (!r) unreadable(line, fault, crv::formats::CaseLineKind::RfSource, number, path);
        Station st;
        st.callSign = withoutPadding(r->callSign);
        st.frequencyMHz = r->frequencyMHz;
        takePosition(st, r->latitude, r->longitude);
        st.erpKw = r->erpKw;
        st.antennaElevationFt = r->antennaElevationFt;
        st.elementType = r->elementType;
        st.horizontalPattern = r->horizontalPattern;
        st.rotationDeg = r->rotationDeg;
        const std::int32_t status = r->proponentStatus;
        st.licenceStatus = withoutPadding(r->licenceStatus);

        // An ignored source still had its line parsed, but none of the value checks below apply to
        // it.
        if (status == 2) continue;  // ignored: not stored, but it keeps its ordinal

        const std::string where = " in line " + std::to_string(number) + " of " + kCaseFile;
        if (!usableFrequency(st.frequencyMHz))
            refuse("Invalid frequency of RF source " + st.callSign + where + " (it must be greater than 0 MHz).");
        st.frequencyKHz = toKHz(st.frequencyMHz);
        // Equal frequencies are equal whole kHz, as the files write them.
        if (st.frequencyKHz == s.navaid.frequencyKHz) refuse("Navaid frequency is duplicated in input data file");
        // Element types 58-63 select vertical patterns 1-6 (element 60 marks vertical[3]). Types
        // 0-57 need no pattern file, and anything outside 0-63 is refused.
        if (st.elementType >= 58 && st.elementType <= 63)
            marks.vertical[static_cast<std::size_t>(st.elementType - 57)] = true;
        else if (st.elementType < 0 || st.elementType > 63)
            refuse("Invalid radiating element type");
        // Horizontal pattern 0 means none; 1-25 mark a pattern file to read.
        if (st.horizontalPattern >= 1 && st.horizontalPattern <= 25)
            marks.horizontal[static_cast<std::size_t>(st.horizontalPattern)] = true;
        else if (st.horizontalPattern != 0)
            refuse("Invalid FM horizontal pattern number");
        if (!(st.erpKw > 0.0))
            refuse("Invalid ERP of RF source " + st.callSign + where + " (it must be greater than 0).");
        // Only stored stations count toward the limit; ordinal is checked separately because
        // ignored lines still raise it.
        if (static_cast<int>(s.stations.size()) >= kMaxStations)
            refuse("The simulation data file holds more than " + std::to_string(kMaxStations) +
                   " RF sources (ignored lines not counted).");
        if (ordinal > kMaxStationOrdinal)
            refuse("RF source " + st.callSign + where + " is RF-source line " + std::to_string(ordinal) +
                   "; result files can name RF-source lines only up to " + std::to_string(kMaxStationOrdinal) + ".");

        // Status 1 marks a proponent; every other stored status is a non-proponent.
        st.proponent = status == 1;
        st.ordinal = static_cast<std::int16_t>(ordinal);
        s.stations.push_back(std::move(st));
    }
}

// Reads the options line through readOptionsValues, which reads it list-directed, and stores the
// values as the engine's option fields.
void readOptions(LineReader& in, const std::string& path, EngineState& s) {
    std::string line;
    if (!nextLine(in, line, path)) endsEarly("no options line", path);
    const long n = in.lineNumber();
    crv::formats::OptionsFault fault;
    const auto r = crv::formats::readOptionsValues(line, &fault);
    if (!r) {
        // Only the first 20 characters of the offending text go into the message.
        const std::string value(fault.text.substr(0, 20));
        // Each case refuses, so control never leaves the switch when the read failed.
        switch (fault.kind) {
            case crv::formats::OptionsFault::Kind::TooFewValues:
                refuse("The options line (line " + std::to_string(n) +
                       ") of the simulation data file holds fewer than 12 values:\r" + path);
            case crv::formats::OptionsFault::Kind::NotANumber:
                refuse("Could not read the number \"" + value + "\" in line " + std::to_string(n) + " of " + kCaseFile +
                       ":\r" + path);
            case crv::formats::OptionsFault::Kind::OutOfRange:
                refuse("The value \"" + value + "\" in line " + std::to_string(n) + " of " + kCaseFile +
                       " is out of range:\r" + path);
        }
    }
    CaseOptions& o = s.options;
    o.gridType = static_cast<std::int16_t>(r->gridType);
    o.intermodType = static_cast<std::int16_t>(r->intermodType);
    o.antennaRejection = static_cast<std::int16_t>(r->antennaRejection);
    o.criteriaType = static_cast<std::int16_t>(r->criteriaType);
    o.cutoffType = static_cast<std::int16_t>(r->cutoffType);
    o.outputStyle = static_cast<std::int16_t>(r->outputStyle);
    o.gridAltitudeFt = r->gridAltitudeFt;
    o.gridAngleDeg = r->gridAngleDeg;
    o.horIncrementFt = r->horizontalIncrementFt;
    o.vrtIncrementFt = r->verticalIncrementFt;
    o.prescreen = static_cast<std::int16_t>(r->prescreening);
    o.observeIcaoMinimum = static_cast<std::int16_t>(r->observeIcaoMinimum);

    // Criteria types 1, 5 and 7 set regressionCriteria.
    o.regressionCriteria = o.criteriaType == 1 || o.criteriaType == 5 || o.criteriaType == 7;
    // The field edition offers no separate antenna and cutoff models.
    if (!s.scientific) {
        o.antennaRejection = o.criteriaType;
        o.cutoffType = o.criteriaType;
    }
    if (o.gridType < 1 || o.gridType > 12) refuse("Invalid simulation grid type");
    if (o.intermodType < 0 || o.intermodType > 6) refuse("Invalid intermod calculation type");
    if (o.antennaRejection < 1 || o.antennaRejection > 63) refuse("Invalid antenna rejection type");
    if (o.criteriaType < 1 || o.criteriaType > 7) refuse("Invalid interference criteria type");
    if (o.cutoffType < 1 || o.cutoffType > 6) refuse("Invalid cutoff criteria type");
}

// Reads the case line's airspace case, site and date, then the option-text lines as labels.
void readCaseTexts(LineReader& in, const std::string& path, CaseTexts& texts) {
    std::string line;
    if (!nextLine(in, line, path)) endsEarly("no case line", path);
    checkBlankColumns(line, crv::formats::CaseLineKind::Case, in.lineNumber(), path);
    // Only the texts: the search radius is the search workflow's.
    const auto c = crv::formats::readCaseLine(textAt(line, Columns{1, cl::date.last})).value();
    texts.airspaceCase = withoutPadding(c.airspaceCase);
    texts.site = withoutPadding(c.site);
    texts.date = withoutPadding(c.date);
    // Takes up to eight further lines as labels. A shorter file just ends the list, and lines
    // after the eighth are not read.
    while (texts.labels.size() < 8 && in.next(line))
        texts.labels.push_back(withoutPadding(crv::formats::optionText(line)));
}

// The read order here follows the order of the lines in the file.
void readCaseCopy(const std::string& path, EngineState& s, PatternMarks& marks) {
    FileUnit unit(kRoutine);
    LineReader in;
    if (!in.open(path)) refuse("Could not open simulation data file:\r" + path);
    // A line longer than kMaxCaseLine makes the reader fail, which nextLine reports as a read
    // error.
    in.setMaxLineLength(kMaxCaseLine);
    readVersion(in, path);
    readNavaid(in, path, s.navaid);
    readStations(in, path, s, marks);
    readOptions(in, path, s);
    readCaseTexts(in, path, s.texts);
}

// Reads only the files the case uses, from the user folder.
void readPatterns(EngineState& s, const PatternMarks& marks) {
    const std::string& folder = s.paths.userFolder;
    // The localizer pattern is read only for navaid array type 38.
    if (s.navaid.arrayType == 38)
        s.patterns.localizerGainDb =
            readPatternFile(folder + "LocHor.pat", PatternKind::Localizer, s.patterns.localizer, kRoutine);
    for (int n = 1; n <= 25; ++n)
        if (marks.horizontal[static_cast<std::size_t>(n)])
            readPatternFile(folder + "FmHor" + crv::platform::twoDigits(n) + ".pat", PatternKind::FmHorizontal,
                            s.patterns.fmHorizontal[static_cast<std::size_t>(n)], kRoutine);
    for (int n = 1; n <= 6; ++n)
        if (marks.vertical[static_cast<std::size_t>(n)])
            readPatternFile(folder + "FmVrt" + std::to_string(n) + ".pat", PatternKind::FmVertical,
                            s.patterns.fmVertical[static_cast<std::size_t>(n)], kRoutine);
    if (s.options.antennaRejection == 63)
        readAntennaCalibration(folder + "Antenna.cal", s.patterns.antennaCalibration, kRoutine);
    // The receiver calibration is needed only when an intermod calculation is on and criteria type
    // 7 is chosen.
    if (s.options.intermodType != 0 && s.options.criteriaType == 7)
        readReceiverCalibration(folder + "Receiver.cal", s.patterns.receiverCalibration, kRoutine);
}

// Collects proponent slots and fixes the grid angle the grids use. Stations must already be read,
// and so must the options.
void setProponentsAndGridAngle(EngineState& s) {
    // Slots are walked from the last down to 1, so proponents.front() is the highest-numbered
    // proponent slot.
    for (int slot = static_cast<int>(s.stations.size()); slot >= 1; --slot)
        if (s.slot(slot).proponent) s.proponents.push_back(static_cast<std::int16_t>(slot));
    double angle = s.options.gridAngleDeg;
    if (s.options.gridType == 4 || s.options.gridType == 6) {
        if (s.proponents.empty())
            refuse(
                "Grid types 4 and 6 aim the vertical grid at the first proponent, but no RF source of the case "
                "is marked as proponent.");
        const Station& p = s.slot(s.proponents.front());
        angle = LLDist(s.navaid.latitude, s.navaid.longitude, p.latitude, p.longitude).bearingDeg;
        // Service volume types up to 4 turn the bearing around. A 30 degree bearing becomes 210,
        // and 300 becomes 480, which WrapAng brings to 120.
        if (s.navaid.serviceVolumeType <= 4) angle += 180.0;
    }
    s.options.gridAngleUsedDeg = WrapAng(angle, 0.0, 360.0);
}

}  // namespace

void ReadData(EngineState& state, const std::string& runFolder) {
    // Built aside and handed over whole: a failed read leaves the caller's
    // state as it was, so a half-read case can never be used.
    EngineState s;
    // The folder paths are filled before the run folder is set from the argument.
    GetPaths(s);
    s.paths.runFolder = asFolder(runFolder);
    PatternMarks marks;
    // Station reading fills marks, and readPatterns below uses them to choose which pattern files
    // to read.
    readCaseCopy(s.paths.runFolder + crv::formats::kCaseCopyName, s, marks);
    setProponentsAndGridAngle(s);
    readPatterns(s, marks);
    state = std::move(s);
}

}  // namespace crv::engine
