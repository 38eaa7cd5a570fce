#pragma once
// The lines of the case data file (".dat", and its run copy "Rfi.plt"): the
// version line, the navaid line, one RF-source line per station, the
// terminator " $$$$", the options line, the case line and the option-text
// lines. Every field is a blank followed by the value at the field's width,
// so the first field starts in column 2; numbers stand right-aligned. The
// navaid record of the new-case workflow (72 characters) and the navaid line
// of a navaid search file share the navaid line's columns 1-69.
//
// The readers of a case's values read its page lines through the record
// here (caseLineFields, and the typed readers built on it): the engine's case
// reader (except the options line, whose values it reads list-directed,
// readOptionsValues, so none is ever cut), the case data editor's model
// (which checks the record's field texts against its field dictionary) and
// the emitter map. So a line is refused by all of them alike when a value
// has run into a blank column of its layout.
// The editor, the search workflow that writes new cases and the sample
// workspace write the lines through the writers here. The file as a whole is
// case_data_file.h's.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crv/formats/columns.h"
#include "crv/formats/version.h"

namespace crv::formats {

// The most a case data file (or an FM search plot file, laid out alike) can
// hold: 1280 stations and the RF-source search's longest lists of hits are
// well within it.
inline constexpr std::size_t kCaseFileMaxBytes = std::size_t(4) << 20;

// Line 2: the navaid (editor page 2), 69 columns, 71 with the checked mark.
namespace navaid_line {
inline constexpr Columns identifier{2, 4};
inline constexpr Columns runwayHeading{6, 8};  // true degrees, whole
inline constexpr Columns frequency{10, 16};    // MHz, 3 decimals
inline constexpr Columns latitude{18, 26};     // degrees 18-20, minutes 22-23, seconds 25-26
inline constexpr Columns latDegrees{18, 20};
inline constexpr Columns latMinutes{22, 23};
inline constexpr Columns latSeconds{25, 26};
inline constexpr Columns longitude{28, 37};  // degrees 28-31, minutes 33-34, seconds 36-37
inline constexpr Columns lonDegrees{28, 31};
inline constexpr Columns lonMinutes{33, 34};
inline constexpr Columns lonSeconds{36, 37};
inline constexpr Columns fieldElevation{39, 43};
inline constexpr Columns runwayLength{45, 49};
inline constexpr Columns transmitterPower{51, 53};
inline constexpr Columns arrayType{55, 56};
inline constexpr Columns serviceVolumeType{58, 59};  // 0..8, 8 VHF COM
inline constexpr Columns serviceVolumeRadius{61, 63};
inline constexpr Columns serviceVolumeHeight{65, 69};
inline constexpr int kLength = 69;
// Every field in column order (the editor's page 2 lists them so).
inline constexpr std::array kFields{identifier, runwayHeading,     frequency,           latitude,
                                    longitude,  fieldElevation,    runwayLength,        transmitterPower,
                                    arrayType,  serviceVolumeType, serviceVolumeRadius, serviceVolumeHeight};
// Their names, as messages give them.
inline constexpr std::array kNames{"Navaid ID",
                                   "Runway Heading",
                                   "Frequency",
                                   "Latitude",
                                   "Longitude",
                                   "Field Elevation",
                                   "Runway Length",
                                   "Transmitter Power",
                                   "Array Type",
                                   "Service Volume Type",
                                   "Service Volume Radius",
                                   "Service Volume Height"};
// " " and Chr(127) in columns 70-71 once the editor's check has passed.
inline constexpr char kCheckedMark = '\x7f';
inline constexpr int kCheckedMarkColumn = 71;
}  // namespace navaid_line

// True when the navaid line ends in the checked mark: the case passed the
// editor's check when it was saved, and is offered for a run.
bool hasCheckedMark(std::string_view navaidLine);

// The navaid record the workflow passes from the navaid selection to the
// RF-source search: the navaid line's columns 1-69, a blank, the back-course
// flag in columns 71-72 (" 0" when there is none).
namespace navaid_record {
inline constexpr Columns caseColumns{1, 70};
inline constexpr Columns backCourse{71, 72};
inline constexpr int kLength = 72;
}  // namespace navaid_record

// Lines 3..: one RF source each (editor page 3), 75 columns.
namespace rf_source_line {
inline constexpr Columns callSign{2, 8};
inline constexpr Columns frequency{10, 16};  // MHz, 3 decimals
inline constexpr Columns latitude{18, 26};
inline constexpr Columns latDegrees{18, 20};
inline constexpr Columns latMinutes{22, 23};
inline constexpr Columns latSeconds{25, 26};
inline constexpr Columns longitude{28, 37};
inline constexpr Columns lonDegrees{28, 31};
inline constexpr Columns lonMinutes{33, 34};
inline constexpr Columns lonSeconds{36, 37};
inline constexpr Columns erp{39, 46};  // kW, 4 decimals
inline constexpr Columns antennaElevation{48, 52};
inline constexpr Columns elementType{54, 55};
inline constexpr Columns horizontalPattern{57, 58};
inline constexpr Columns rotation{60, 62};
inline constexpr Columns proponentStatus{64, 65};  // 0 none, 1 proponent, 2 ignored
inline constexpr Columns licenceStatus{67, 69};
inline constexpr Columns dummyMask{71, 75};
inline constexpr int kLength = 75;
// Every field in column order (the editor's RF-source table's columns).
inline constexpr std::array kFields{callSign, frequency,        latitude,      longitude,
                                    erp,      antennaElevation, elementType,   horizontalPattern,
                                    rotation, proponentStatus,  licenceStatus, dummyMask};
inline constexpr std::array kNames{"Call Letters",
                                   "Frequency",
                                   "Latitude",
                                   "Longitude",
                                   "Effective Radiated Power",
                                   "Elevation of Radiator",
                                   "Radiating Element Type",
                                   "Horizontal Radiation Pattern",
                                   "Pattern Rotation Angle",
                                   "Proponent Status",
                                   "License Status",
                                   "Dummy Value Flag"};
// Call sign through longitude: what makes a search hit the proponent's own.
inline constexpr Columns station{1, 37};
// The proponent record's columns: call sign through antenna elevation.
inline constexpr Columns proponentRecord{1, 52};
}  // namespace rf_source_line

inline constexpr const char* kRfSourceTerminator = " $$$$";
// The line that ends the RF sources for a run: its call-sign field holds
// "$$$$" and nothing else (whatever follows the field).
bool isRfSourceTerminator(std::string_view line);

// The options line (editor page 4): twelve whole numbers.
namespace options_line {
inline constexpr Columns gridType{2, 3};
inline constexpr Columns intermodType{5, 6};
inline constexpr Columns antennaRejection{8, 9};
inline constexpr Columns criteriaType{11, 12};
inline constexpr Columns cutoffType{14, 15};
inline constexpr Columns outputStyle{17, 18};
inline constexpr Columns gridAltitude{20, 24};
inline constexpr Columns gridAngle{26, 28};
inline constexpr Columns horizontalIncrement{30, 33};
inline constexpr Columns verticalIncrement{35, 37};
inline constexpr Columns prescreening{39, 40};
inline constexpr Columns observeIcaoMinimum{42, 43};
inline constexpr int kLength = 43;
// Every field in column order (the editor's page 4).
inline constexpr std::array kFields{
    gridType,     intermodType, antennaRejection,    criteriaType,      cutoffType,   outputStyle,
    gridAltitude, gridAngle,    horizontalIncrement, verticalIncrement, prescreening, observeIcaoMinimum};
inline constexpr std::array kNames{"Grid Type",
                                   "Intermod Calculations",
                                   "Antenna Rejection",
                                   "Interference Criteria",
                                   "Cutoff Criteria",
                                   "Output Style",
                                   "Grid Altitude",
                                   "Grid Angle",
                                   "Horizontal Increment",
                                   "Vertical Increment",
                                   "Coarse Grid Prescreening",
                                   "Observe ICAO Minimum"};
}  // namespace options_line

// The case line (editor page 1).
namespace case_line {
inline constexpr Columns airspaceCase{2, 16};
inline constexpr Columns site{18, 42};
inline constexpr Columns date{44, 51};  // mm/dd/yy
inline constexpr Columns searchRadius{53, 54};
inline constexpr int kLength = 54;
// Every field in column order (the editor's page 1).
inline constexpr std::array kFields{airspaceCase, site, date, searchRadius};
inline constexpr std::array kNames{"Airspace Case", "Site", "Date", "Search Radius"};
}  // namespace case_line

// The option-text lines after the case line: a blank, then the text.
inline constexpr Columns kOptionText{2, 46};
inline std::string_view optionText(std::string_view line) { return textAt(line, kOptionText); }

// A position field as the case file holds it: whole degrees, minutes and
// seconds, south and east written with a minus sign before the degrees (so
// a position less than one degree south or east reads "-0").
struct DmsField {
    int degrees = 0, minutes = 0, seconds = 0;  // degrees may carry the sign themselves
    bool negative = false;                      // south or east
};
// A position in decimal degrees (north and west positive) as its field holds
// it: whole seconds as every degrees-minutes-seconds text rounds them
// (lat_lon.h's wholeDms), negative only when something is left to carry the
// sign. Degrees beyond 32 bits, or a position that is no number, hold the
// largest int, which no field has room for.
DmsField dmsFieldOf(double degrees);

struct NavaidLine {
    std::string identifier;
    double runwayHeadingDeg = 0;
    double frequencyMHz = 0;
    DmsField latitude, longitude;
    double fieldElevationFt = 0, runwayLengthFt = 0, transmitterPower = 0;
    int arrayType = 0, serviceVolumeType = 0;
    double serviceVolumeRadiusNmi = 0, serviceVolumeHeightFt = 0;
};

struct RfSourceLine {
    std::string callSign;
    double frequencyMHz = 0;
    DmsField latitude, longitude;
    double erpKw = 0, antennaElevationFt = 0;
    int elementType = 0, horizontalPattern = 0;
    double rotationDeg = 0;
    int proponentStatus = 0;
    std::string licenceStatus;
    long dummyMask = 0;
};

struct OptionsLine {
    int gridType = 1, intermodType = 0, antennaRejection = 1, criteriaType = 1, cutoffType = 1, outputStyle = 1;
    double gridAltitudeFt = 0, gridAngleDeg = 0, horizontalIncrementFt = 0, verticalIncrementFt = 0;
    int prescreening = 0, observeIcaoMinimum = 0;
};

struct CaseLine {
    std::string airspaceCase, site, date;
    double searchRadiusNmi = 0;
};

// What follows the navaid line's last field: nothing (the editor's check
// found an error), the checked mark " " Chr(127), or the two blanks a new
// case file of the search workflow holds there until its first check.
enum class NavaidMark { None, Checked, Pending };

// The page lines, each read through one record: the line cut at its fields
// (each kind's kFields), checked against its layout first.
enum class CaseLineKind { Navaid, RfSource, Options, Case };

// Why a page line does not read.
//  RunsPastColumns: a blank column of the layout holds a character: the one
//  before a field, after it, or between a position's degrees, minutes and
//  seconds. A value has run past its columns there (1030.0000 kW written one
//  column early), and reading on by the columns would take it cut (30.0000),
//  so the line is refused by every reader instead.
//  NotANumber: a numeric field holds no number (a typed reader's fault).
struct CaseLineFault {
    enum class Kind { RunsPastColumns, NotANumber };
    Kind kind = Kind::NotANumber;
    std::size_t field = 0;  // the field, by its place in the kind's kFields
    Columns columns{0, 0};  // NotANumber: the columns without a number (a position's degrees, minutes or seconds)
    int column = 0;         // RunsPastColumns: the blank column that holds a character
};
// The field's name (the kind's kNames).
const char* caseFieldName(CaseLineKind kind, std::size_t field);
// The one text of a value that ran past its columns, `where` naming the line
// ("line 5"): "In line 5 the value of "Frequency" runs past its columns". The
// editor names the field by its dictionary's label, every other reader by
// caseFieldName.
std::string runsPastColumnsText(std::string_view where, std::string_view fieldName);

// The first blank column of the layout that holds a character, naming the
// field whose value ran into it: the text before it when that fills its
// columns (texts stand left-justified), else the field after it when that
// reaches its first column (numbers stand right-aligned), else the field
// before it. A line shorter than its layout holds blanks beyond its
// end; what follows the last field (the navaid line's checked mark) is no
// part of the layout.
std::optional<CaseLineFault> blankColumnFault(std::string_view line, CaseLineKind kind);

// The record: the line's fields as they stand (shorter or empty where the
// line ends early), in the kind's kFields order. nullopt, with `fault` set,
// when blankColumnFault finds one.
std::optional<std::vector<std::string_view>> caseLineFields(std::string_view line, CaseLineKind kind,
                                                            CaseLineFault* fault = nullptr);

// The typed readers over the record: each field by its columns, texts without
// their trailing blanks, a blank numeric field 0. nullopt, with `fault` set,
// when the record refuses the line or a numeric field holds no number (or a
// position field no whole number).
std::optional<NavaidLine> readNavaidLine(std::string_view line, NavaidMark* mark = nullptr,
                                         CaseLineFault* fault = nullptr);
std::optional<RfSourceLine> readRfSourceLine(std::string_view line, CaseLineFault* fault = nullptr);
std::optional<CaseLine> readCaseLine(std::string_view line, CaseLineFault* fault = nullptr);

// The search workflow's reading of the lines it builds from what the system
// wrote itself (navaid records, RF-source search lines, proponent records):
// texts as they stand without trailing blanks, every number as Val reads it
// (its leading number, 0 when there is none, as in a field of asterisks), so
// such a line always reads. Whole fields take the number's whole part.
NavaidLine readNavaidFields(std::string_view line);
RfSourceLine readRfSourceFields(std::string_view line);

// The options line as a run reads it: its twelve values in a row, separated
// as list-directed input separates them (blanks, commas), whatever columns
// they stand in, so a value is never read cut; the editor reads the line
// through its record. The whole values must fit 16 bits (the programs keep them
// so); the reals must be finite and at most 1e30 in size, since they go into
// every plot header as single reals. The first value that fails is named in
// `fault`, when given.
struct OptionsFault {
    enum class Kind { TooFewValues, NotANumber, OutOfRange };
    Kind kind = Kind::TooFewValues;
    std::string_view text;  // the value as it stands, a view into the line
};
std::optional<OptionsLine> readOptionsValues(std::string_view line, OptionsFault* fault = nullptr);

// A field a writer cut to its columns: its name and where it stands.
struct FieldCut {
    std::string name;
    Columns columns{0, 0};
};

// The writers: the one rendering of every line of the case file, whoever
// writes it (the case data editor, the new-case writer, the sample
// workspace). Texts stand from their field's first column, padded or cut to
// the field; numbers are rendered with the field's decimals (formatDecimal:
// halves away from zero) and right-aligned; positions as dmsFieldText gives
// them. A value wider than its field is cut to its first characters; `cuts`,
// when given, receives every field that was, in column order (empty when
// none was), so a writer that must never write one can refuse the line: the
// editor cuts its texts and refuses a number, the sample refuses both.
std::string writeNavaidLine(const NavaidLine& line, NavaidMark mark, std::vector<FieldCut>* cuts = nullptr);
inline std::string writeNavaidLine(const NavaidLine& line, bool checkedMark, std::vector<FieldCut>* cuts = nullptr) {
    return writeNavaidLine(line, checkedMark ? NavaidMark::Checked : NavaidMark::None, cuts);
}
std::string writeRfSourceLine(const RfSourceLine& line, std::vector<FieldCut>* cuts = nullptr);
std::string writeOptionsLine(const OptionsLine& line, std::vector<FieldCut>* cuts = nullptr);
std::string writeCaseLine(const CaseLine& line, std::vector<FieldCut>* cuts = nullptr);
// The position field of a navaid or RF-source line: "  38 51 12", "-151 12 30";
// `width` 9 for a latitude, 10 for a longitude.
std::string dmsFieldText(const DmsField& field, int width);
inline std::string optionTextLine(std::string_view text) { return " " + std::string(text); }

// The navaid line a new case file starts with: the navaid record's columns
// 1-70 and a blank in column 71, where the editor puts its checked mark.
std::string newCaseNavaidLine(std::string_view navaidRecord);
// The RF-source line of a proponent entered by hand or found by the FM
// search: its 52-column record, then element type 0, pattern 0, rotation 0,
// proponent status 1, licence status "PRP" and mask 0.
std::string proponentLine(std::string_view proponentRecord);

// The service-volume type of a navaid line, navaid record or navaid search
// line: the numeric value of columns 58-59 as Val reads it (the number the
// field starts with, 0 when it starts with none: "8x" is 8, "x8" and a blank
// field 0), rounded to the nearest whole number with halves to even. The
// programs' readers of the navaid's type (the navaid list, the search files'
// subsets, the search's volume, the ground step of a run) take it from here,
// so a line reads as one type everywhere.
int serviceVolumeType(std::string_view navaidLine);

}  // namespace crv::formats
