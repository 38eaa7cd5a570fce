/*
 * Reads and writes the fixed-column lines of a case data file: the navaid line, the RF-source
 * lines, the options line and the case line. Strict readers first check the blank columns between
 * fields with blankColumnFault, then read typed values through a FieldReader that notes the first
 * field holding no number. Lenient readers take whatever the columns hold. Writers lay each value
 * into its columns through LineWriter, which truncates what does not fit and reports the cut by
 * field name. layoutOf ties each line kind to its field table, its text fields and its position
 * parts, and both the fault checks and the field naming use it.
 */
#include "crv/formats/case_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

#include "crv/formats/field_padding.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::formats {

namespace {

// One line being written field by field; notes every field whose value did
// not fit.
class LineWriter {
public:
    // FIELDS and NAMES: the layout's fields in column order and their names
    // (each line's kFields and kNames), so that a cut names the field.
    template <std::size_t N>
    LineWriter(int length, const std::array<Columns, N>& fields, const std::array<const char*, N>& names,
               std::vector<FieldCut>* cuts)
        : line_(static_cast<std::size_t>(length), ' '), fields_(fields), names_(names), cuts_(cuts) {
        // The list is emptied on construction, so after a write it holds only the cuts of this one
        // line.
        if (cuts_) cuts_->clear();
    }
    // As given, from the field's first column: trailing blanks only pad.
    void text(Columns c, std::string_view value) {
        // Trailing blanks are trimmed before the width test, so a value padded past the field
        // width is not reported as cut.
        if (static_cast<int>(crv::platform::trimRight(value, " ").size()) > c.width()) note(c);
        putText(line_, c, value);
    }
    void number(Columns c, double value, int decimals) { right(c, formatDecimal(value, decimals)); }
    void position(Columns c, const DmsField& f) { right(c, dmsFieldText(f, c.width())); }
    std::string str() const { return line_; }

private:
    // Right-justifies a number and keeps its leftmost characters when it is too wide. With width
    // 6, "12.5" becomes "  12.5", and "1234.567" becomes "1234.5" and is reported.
    void right(Columns c, const std::string& text) {
        const auto width = static_cast<std::size_t>(c.width());
        if (text.size() > width) note(c);
        const std::string field =
            text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
        line_.replace(static_cast<std::size_t>(c.first - 1), width, field);
    }
    // Finds the field's name by matching both its first and last column against the layout;
    // columns that match no field are reported with an empty name.
    void note(Columns c) {
        if (!cuts_) return;
        const char* name = "";
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].first == c.first && fields_[i].last == c.last) name = names_[i];
        cuts_->push_back({name, c});
    }
    std::string line_;
    std::span<const Columns> fields_;
    std::span<const char* const> names_;
    std::vector<FieldCut>* cuts_;
};

std::string textOf(std::string_view line, Columns c) {
    return std::string(crv::platform::trimRight(textAt(line, c), " "));
}

double valAt(std::string_view line, Columns c) { return Val(textAt(line, c)); }

// Clamps to plus or minus 2147483647 and truncates toward zero, so 3.9 gives 3 and -3.9 gives -3.
// A NaN fails the first test and is not negative, so it gives 0.
long long wholeAt(std::string_view line, Columns c) {
    const double v = valAt(line, c);
    if (!(v > -2147483647.0)) return v < 0 ? -2147483647LL : 0;
    if (v > 2147483647.0) return 2147483647LL;
    return static_cast<long long>(v);
}

DmsField positionAsWritten(std::string_view line, Columns degrees, Columns minutes, Columns seconds) {
    DmsField f;
    // The sign is taken from the text, not the number, so "-0" degrees keeps its southern or
    // western hemisphere even though its value is zero.
    f.negative = trimmedAt(line, degrees).starts_with('-');
    const long long d = wholeAt(line, degrees);
    f.degrees = static_cast<int>(d < 0 ? -d : d);
    f.minutes = static_cast<int>(wholeAt(line, minutes));
    f.seconds = static_cast<int>(wholeAt(line, seconds));
    return f;
}

}  // namespace

// Lenient reading with no blank-column or number checks. The service volume type is rounded
// half-even here, while readNavaidLine truncates it with whole().
NavaidLine readNavaidFields(std::string_view line) {
    namespace c = navaid_line;
    NavaidLine n;
    n.identifier = textOf(line, c::identifier);
    n.runwayHeadingDeg = valAt(line, c::runwayHeading);
    n.frequencyMHz = valAt(line, c::frequency);
    n.latitude = positionAsWritten(line, c::latDegrees, c::latMinutes, c::latSeconds);
    n.longitude = positionAsWritten(line, c::lonDegrees, c::lonMinutes, c::lonSeconds);
    n.fieldElevationFt = valAt(line, c::fieldElevation);
    n.runwayLengthFt = valAt(line, c::runwayLength);
    n.transmitterPower = valAt(line, c::transmitterPower);
    n.arrayType = static_cast<int>(wholeAt(line, c::arrayType));
    n.serviceVolumeType = serviceVolumeType(line);  // the one reading of columns 58-59
    n.serviceVolumeRadiusNmi = valAt(line, c::serviceVolumeRadius);
    n.serviceVolumeHeightFt = valAt(line, c::serviceVolumeHeight);
    return n;
}

RfSourceLine readRfSourceFields(std::string_view line) {
    namespace c = rf_source_line;
    RfSourceLine s;
    s.callSign = textOf(line, c::callSign);
    s.frequencyMHz = valAt(line, c::frequency);
    s.latitude = positionAsWritten(line, c::latDegrees, c::latMinutes, c::latSeconds);
    s.longitude = positionAsWritten(line, c::lonDegrees, c::lonMinutes, c::lonSeconds);
    s.erpKw = valAt(line, c::erp);
    s.antennaElevationFt = valAt(line, c::antennaElevation);
    s.elementType = static_cast<int>(wholeAt(line, c::elementType));
    s.horizontalPattern = static_cast<int>(wholeAt(line, c::horizontalPattern));
    s.rotationDeg = valAt(line, c::rotation);
    s.proponentStatus = static_cast<int>(wholeAt(line, c::proponentStatus));
    s.licenceStatus = textOf(line, c::licenceStatus);
    s.dummyMask = static_cast<long>(wholeAt(line, c::dummyMask));
    return s;
}

namespace {

// A kind's layout: its fields, their names, which are texts (left-justified,
// so a value too long runs out to the right) and, for a position, its degrees
// and minutes (each followed by the blank that sets it apart from the next
// part; none for a field that is no position).
struct LineLayout {
    std::span<const Columns> fields;
    std::span<const char* const> names;
    bool (*isText)(std::size_t field);
    std::span<const Columns> (*positionParts)(std::size_t field);
};

constexpr std::array kNavaidLatitudeParts{navaid_line::latDegrees, navaid_line::latMinutes};
constexpr std::array kNavaidLongitudeParts{navaid_line::lonDegrees, navaid_line::lonMinutes};
constexpr std::array kRfSourceLatitudeParts{rf_source_line::latDegrees, rf_source_line::latMinutes};
constexpr std::array kRfSourceLongitudeParts{rf_source_line::lonDegrees, rf_source_line::lonMinutes};

std::span<const Columns> noPositionParts(std::size_t) { return {}; }

// The Case kind breaks out of the switch, so it and any value not listed get the case-line layout
// after the switch. The text lambdas mark the fields that are read with r.text in the readers
// below: index 0 on navaid lines, indexes 0 and 10 on RF-source lines, and 0 to 2 on case lines.
LineLayout layoutOf(CaseLineKind kind) {
    switch (kind) {
        case CaseLineKind::Navaid:
            return {navaid_line::kFields, navaid_line::kNames, [](std::size_t i) { return i == 0; },
                    [](std::size_t i) {
                        return i == 3   ? std::span<const Columns>(kNavaidLatitudeParts)
                               : i == 4 ? std::span<const Columns>(kNavaidLongitudeParts)
                                        : std::span<const Columns>();
                    }};
        case CaseLineKind::RfSource:
            return {rf_source_line::kFields, rf_source_line::kNames, [](std::size_t i) { return i == 0 || i == 10; },
                    [](std::size_t i) {
                        return i == 2   ? std::span<const Columns>(kRfSourceLatitudeParts)
                               : i == 3 ? std::span<const Columns>(kRfSourceLongitudeParts)
                                        : std::span<const Columns>();
                    }};
        case CaseLineKind::Options:
            return {options_line::kFields, options_line::kNames, [](std::size_t) { return false; }, noPositionParts};
        case CaseLineKind::Case: break;
    }
    return {case_line::kFields, case_line::kNames, [](std::size_t i) { return i <= 2; }, noPositionParts};
}

// A column past the end of the line counts as blank, so lines whose trailing blanks were trimmed
// pass the checks.
bool holdsCharacter(std::string_view line, int column) {
    return column >= 1 && static_cast<std::size_t>(column) <= line.size() &&
           line[static_cast<std::size_t>(column - 1)] != ' ';
}

// The fault points at a single column, the separator column that holds a character.
CaseLineFault runsPastAt(std::size_t field, int column) {
    CaseLineFault f;
    f.kind = CaseLineFault::Kind::RunsPastColumns;
    f.field = field;
    f.columns = Columns{column, column};
    f.column = column;
    return f;
}

// Degrees, minutes and seconds of a position field; the degrees carry the
// hemisphere.
DmsField positionAt(FieldReader& r, Columns degrees, Columns minutes, Columns seconds) {
    DmsField f;
    f.negative = r.negative(degrees);
    const long long d = r.whole(degrees);
    f.degrees = static_cast<int>(d < 0 ? -d : d);
    f.minutes = static_cast<int>(r.whole(minutes));
    f.seconds = static_cast<int>(r.whole(seconds));
    return f;
}

// The typed reading of a line's fields, noting the first that holds no number
// as the field of its kind it belongs to.
class TypedLine {
public:
    // bad_ is declared before reader_, so it is set to {0, 0} before the reader that is given its
    // address is built.
    TypedLine(std::string_view line, CaseLineKind kind, CaseLineFault* fault)
        : reader_(line, &bad_), kind_(kind), fault_(fault) {}
    FieldReader& reader() { return reader_; }
    // The fault names the field whose columns contain the bad columns. If several contain them,
    // the last one wins; if none does, field 0 is reported.
    bool ok() {
        if (reader_.ok()) return true;
        if (fault_) {
            const auto fields = layoutOf(kind_).fields;
            fault_->kind = CaseLineFault::Kind::NotANumber;
            fault_->columns = bad_;
            fault_->column = 0;
            fault_->field = 0;
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (bad_.first >= fields[i].first && bad_.last <= fields[i].last) fault_->field = i;
        }
        return false;
    }

private:
    Columns bad_{0, 0};
    FieldReader reader_;
    CaseLineKind kind_;
    CaseLineFault* fault_;
};

}  // namespace

const char* caseFieldName(CaseLineKind kind, std::size_t field) {
    const auto names = layoutOf(kind).names;
    // An index past the layout's fields gives an empty name instead of reading out of range.
    return field < names.size() ? names[field] : "";
}

std::string runsPastColumnsText(std::string_view where, std::string_view fieldName) {
    return "In " + std::string(where) + " the value of \"" + std::string(fieldName) + "\" runs past its columns";
}

// Scans the fields left to right and returns only the first fault found.
std::optional<CaseLineFault> blankColumnFault(std::string_view line, CaseLineKind kind) {
    const LineLayout layout = layoutOf(kind);
    const auto& fields = layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The blank between this field and the one before it.
        if (i > 0 && holdsCharacter(line, fields[i].first - 1)) {
            const Columns before = fields[i - 1], after = fields[i];
            // A text is left-justified, so if its last column is also filled, the text ran on to
            // the right and the field before is blamed. Otherwise the field after is blamed if its
            // first column is filled, since a right-justified number grew to the left. Failing
            // both, the field before is blamed.
            const bool textRanOn = layout.isText(i - 1) && holdsCharacter(line, before.last);
            const bool takenByAfter = !textRanOn && holdsCharacter(line, after.first);
            return runsPastAt(takenByAfter ? i : i - 1, after.first - 1);
        }
        // The blanks between a position's degrees, minutes and seconds.
        for (const Columns part : layout.positionParts(i))
            if (holdsCharacter(line, part.last + 1)) return runsPastAt(i, part.last + 1);
    }
    return std::nullopt;
}

// The views point into line, so line must outlive the result. No number checks are made, only the
// blank-column checks.
std::optional<std::vector<std::string_view>> caseLineFields(std::string_view line, CaseLineKind kind,
                                                            CaseLineFault* fault) {
    if (const auto f = blankColumnFault(line, kind)) {
        if (fault) *fault = *f;
        return std::nullopt;
    }
    std::vector<std::string_view> texts;
    for (const Columns c : layoutOf(kind).fields) texts.push_back(textAt(line, c));
    return texts;
}

std::optional<NavaidLine> readNavaidLine(std::string_view line, NavaidMark* mark, CaseLineFault* fault) {
    namespace c = navaid_line;
    if (const auto f = blankColumnFault(line, CaseLineKind::Navaid)) {
        if (fault) *fault = *f;
        return std::nullopt;
    }
    // Every field is read before ok() is asked, and the reader keeps only the first field that
    // holds no number.
    TypedLine typed(line, CaseLineKind::Navaid, fault);
    FieldReader& r = typed.reader();
    NavaidLine n;
    n.identifier = r.text(c::identifier);
    n.runwayHeadingDeg = r.real(c::runwayHeading);
    n.frequencyMHz = r.real(c::frequency);
    n.latitude = positionAt(r, c::latDegrees, c::latMinutes, c::latSeconds);
    n.longitude = positionAt(r, c::lonDegrees, c::lonMinutes, c::lonSeconds);
    n.fieldElevationFt = r.real(c::fieldElevation);
    n.runwayLengthFt = r.real(c::runwayLength);
    n.transmitterPower = r.real(c::transmitterPower);
    n.arrayType = static_cast<int>(r.whole(c::arrayType));
    n.serviceVolumeType = static_cast<int>(r.whole(c::serviceVolumeType));
    n.serviceVolumeRadiusNmi = r.real(c::serviceVolumeRadius);
    n.serviceVolumeHeightFt = r.real(c::serviceVolumeHeight);
    if (!typed.ok()) return std::nullopt;
    if (mark) {
        // Only the exact text after the fields' length counts: a blank plus the mark gives Checked
        // and two blanks give Pending. Anything else, including nothing, gives None.
        // hasCheckedMark accepts any line ending in the mark.
        const std::string_view after = line.size() > c::kLength ? line.substr(c::kLength) : std::string_view();
        *mark = after == std::string(" ") + c::kCheckedMark ? NavaidMark::Checked
                : after == "  "                             ? NavaidMark::Pending
                                                            : NavaidMark::None;
    }
    return n;
}

std::optional<RfSourceLine> readRfSourceLine(std::string_view line, CaseLineFault* fault) {
    namespace c = rf_source_line;
    if (const auto f = blankColumnFault(line, CaseLineKind::RfSource)) {
        if (fault) *fault = *f;
        return std::nullopt;
    }
    TypedLine typed(line, CaseLineKind::RfSource, fault);
    FieldReader& r = typed.reader();
    RfSourceLine s;
    s.callSign = r.text(c::callSign);
    s.frequencyMHz = r.real(c::frequency);
    s.latitude = positionAt(r, c::latDegrees, c::latMinutes, c::latSeconds);
    s.longitude = positionAt(r, c::lonDegrees, c::lonMinutes, c::lonSeconds);
    s.erpKw = r.real(c::erp);
    s.antennaElevationFt = r.real(c::antennaElevation);
    s.elementType = static_cast<int>(r.whole(c::elementType));
    s.horizontalPattern = static_cast<int>(r.whole(c::horizontalPattern));
    s.rotationDeg = r.real(c::rotation);
    s.proponentStatus = static_cast<int>(r.whole(c::proponentStatus));
    s.licenceStatus = r.text(c::licenceStatus);
    s.dummyMask = static_cast<long>(r.whole(c::dummyMask));
    if (!typed.ok()) return std::nullopt;
    return s;
}

std::optional<CaseLine> readCaseLine(std::string_view line, CaseLineFault* fault) {
    namespace c = case_line;
    if (const auto f = blankColumnFault(line, CaseLineKind::Case)) {
        if (fault) *fault = *f;
        return std::nullopt;
    }
    TypedLine typed(line, CaseLineKind::Case, fault);
    FieldReader& r = typed.reader();
    CaseLine l;
    l.airspaceCase = r.text(c::airspaceCase);
    l.site = r.text(c::site);
    l.date = r.text(c::date);
    l.searchRadiusNmi = r.real(c::searchRadius);
    if (!typed.ok()) return std::nullopt;
    return l;
}

bool isRfSourceTerminator(std::string_view line) {
    return withoutPadding(textAt(line, rf_source_line::callSign)) == "$$$$";
}

// The values are blank-separated, not in fixed columns. At least 12 are needed, and any beyond the
// twelfth are ignored.
std::optional<OptionsLine> readOptionsValues(std::string_view line, OptionsFault* fault) {
    const auto fields = crv::platform::splitFreeFormat(line);
    auto failed = [&](OptionsFault::Kind kind, std::string_view text) -> std::optional<OptionsLine> {
        if (fault) *fault = {kind, text};
        return std::nullopt;
    };
    if (fields.size() < 12) return failed(OptionsFault::Kind::TooFewValues, {});
    std::optional<OptionsFault> first;
    std::size_t next = 0;
    // Once a fault is recorded, the later values are still consumed in order but read as 0, so the
    // reported text is always the first bad value. Integers must fit 16 bits: 40000 is reported as
    // NotANumber.
    auto whole = [&]() -> int {
        const std::string_view text = fields[next++];
        if (first) return 0;
        const auto v = crv::platform::parseInteger(text);
        if (!v || *v < INT16_MIN || *v > INT16_MAX) {
            first = OptionsFault{OptionsFault::Kind::NotANumber, text};
            return 0;
        }
        return static_cast<int>(*v);
    };
    auto real = [&]() -> double {
        const std::string_view text = fields[next++];
        if (first) return 0;
        const auto v = crv::platform::parseReal(text);
        // Non-finite values count as NotANumber, and finite ones beyond 1.0e30 in size count as
        // OutOfRange.
        if (!v || !std::isfinite(*v))
            first = OptionsFault{OptionsFault::Kind::NotANumber, text};
        else if (std::fabs(*v) > 1.0e30)
            first = OptionsFault{OptionsFault::Kind::OutOfRange, text};
        return first ? 0 : *v;
    };
    OptionsLine o;
    o.gridType = whole();
    o.intermodType = whole();
    o.antennaRejection = whole();
    o.criteriaType = whole();
    o.cutoffType = whole();
    o.outputStyle = whole();
    o.gridAltitudeFt = real();
    o.gridAngleDeg = real();
    o.horizontalIncrementFt = real();
    o.verticalIncrementFt = real();
    o.prescreening = whole();
    o.observeIcaoMinimum = whole();
    if (first) return failed(first->kind, first->text);
    return o;
}

bool hasCheckedMark(std::string_view navaidLine) {
    return !navaidLine.empty() && navaidLine.back() == navaid_line::kCheckedMark;
}

// A non-finite angle gives the int maximum as degrees, with no sign. The minus is set only when
// some part is non-zero, so -0.0 is written without one.
DmsField dmsFieldOf(double degrees) {
    constexpr int kNoField = std::numeric_limits<int>::max();
    if (!std::isfinite(degrees)) return {kNoField, 0, 0, false};
    const WholeDms whole = wholeDms(degrees);
    DmsField f;
    f.degrees = whole.degrees < kNoField ? static_cast<int>(whole.degrees) : kNoField;
    f.minutes = static_cast<int>(whole.minutes);
    f.seconds = static_cast<int>(whole.seconds);
    f.negative = degrees < 0 && (f.degrees != 0 || f.minutes != 0 || f.seconds != 0);
    return f;
}

std::string dmsFieldText(const DmsField& f, int width) {
    std::string degrees =
        (f.negative || f.degrees < 0 ? "-" : "") + std::to_string(f.degrees < 0 ? -f.degrees : f.degrees);
    // Six columns are kept for " mm ss", and the degrees are right-justified in the rest. With
    // width 10, -5 degrees gives "  -5" followed by the minutes and seconds.
    const std::size_t degreeWidth = static_cast<std::size_t>(width) - 6;
    if (degrees.size() < degreeWidth) degrees.insert(0, degreeWidth - degrees.size(), ' ');
    // Minutes and seconds carry no sign: the degrees do.
    return degrees + " " + crv::platform::twoDigits(std::abs(f.minutes)) + " " +
           crv::platform::twoDigits(std::abs(f.seconds));
}

// The checked or pending mark goes after the fixed fields, in the form readNavaidLine tests for,
// so writing and reading back keep the mark.
std::string writeNavaidLine(const NavaidLine& n, NavaidMark mark, std::vector<FieldCut>* cuts) {
    namespace c = navaid_line;
    LineWriter w(c::kLength, c::kFields, c::kNames, cuts);
    w.text(c::identifier, n.identifier);
    w.number(c::runwayHeading, n.runwayHeadingDeg, 0);
    w.number(c::frequency, n.frequencyMHz, 3);
    w.position(c::latitude, n.latitude);
    w.position(c::longitude, n.longitude);
    w.number(c::fieldElevation, n.fieldElevationFt, 0);
    w.number(c::runwayLength, n.runwayLengthFt, 0);
    w.number(c::transmitterPower, n.transmitterPower, 0);
    w.number(c::arrayType, n.arrayType, 0);
    w.number(c::serviceVolumeType, n.serviceVolumeType, 0);
    w.number(c::serviceVolumeRadius, n.serviceVolumeRadiusNmi, 0);
    w.number(c::serviceVolumeHeight, n.serviceVolumeHeightFt, 0);
    std::string line = w.str();
    if (mark == NavaidMark::Checked) line += std::string(" ") + c::kCheckedMark;
    if (mark == NavaidMark::Pending) line += "  ";
    return line;
}

std::string writeRfSourceLine(const RfSourceLine& s, std::vector<FieldCut>* cuts) {
    namespace c = rf_source_line;
    LineWriter w(c::kLength, c::kFields, c::kNames, cuts);
    w.text(c::callSign, s.callSign);
    w.number(c::frequency, s.frequencyMHz, 3);
    w.position(c::latitude, s.latitude);
    w.position(c::longitude, s.longitude);
    w.number(c::erp, s.erpKw, 4);
    w.number(c::antennaElevation, s.antennaElevationFt, 0);
    w.number(c::elementType, s.elementType, 0);
    w.number(c::horizontalPattern, s.horizontalPattern, 0);
    w.number(c::rotation, s.rotationDeg, 0);
    w.number(c::proponentStatus, s.proponentStatus, 0);
    w.text(c::licenceStatus, s.licenceStatus);
    w.number(c::dummyMask, static_cast<double>(s.dummyMask), 0);
    return w.str();
}

std::string writeOptionsLine(const OptionsLine& o, std::vector<FieldCut>* cuts) {
    namespace c = options_line;
    LineWriter w(c::kLength, c::kFields, c::kNames, cuts);
    w.number(c::gridType, o.gridType, 0);
    w.number(c::intermodType, o.intermodType, 0);
    w.number(c::antennaRejection, o.antennaRejection, 0);
    w.number(c::criteriaType, o.criteriaType, 0);
    w.number(c::cutoffType, o.cutoffType, 0);
    w.number(c::outputStyle, o.outputStyle, 0);
    w.number(c::gridAltitude, o.gridAltitudeFt, 0);
    w.number(c::gridAngle, o.gridAngleDeg, 0);
    w.number(c::horizontalIncrement, o.horizontalIncrementFt, 0);
    w.number(c::verticalIncrement, o.verticalIncrementFt, 0);
    w.number(c::prescreening, o.prescreening, 0);
    w.number(c::observeIcaoMinimum, o.observeIcaoMinimum, 0);
    return w.str();
}

std::string writeCaseLine(const CaseLine& l, std::vector<FieldCut>* cuts) {
    namespace c = case_line;
    LineWriter w(c::kLength, c::kFields, c::kNames, cuts);
    w.text(c::airspaceCase, l.airspaceCase);
    w.text(c::site, l.site);
    w.text(c::date, l.date);
    w.number(c::searchRadius, l.searchRadiusNmi, 0);
    return w.str();
}

std::string newCaseNavaidLine(std::string_view navaidRecord) {
    std::string line;
    putText(line, navaid_record::caseColumns, textAt(navaidRecord, navaid_record::caseColumns));
    return line + " ";
}

// Builds an RF-source line from a default RfSourceLine with proponent status 1 and licence "PRP".
// The proponent record is then laid over its first proponentRecord.width() columns, left-set and
// padded to that width.
std::string proponentLine(std::string_view proponentRecord) {
    RfSourceLine tail;
    tail.proponentStatus = 1;
    tail.licenceStatus = "PRP";
    std::string line = writeRfSourceLine(tail);
    line.replace(0, static_cast<std::size_t>(rf_source_line::proponentRecord.width()),
                 leftSet(proponentRecord, static_cast<std::size_t>(rf_source_line::proponentRecord.width())));
    return line;
}

// The columns are read with Val and rounded half-even, so "4.5" gives 4 and "5.5" gives 6.
int serviceVolumeType(std::string_view navaidLine) {
    // Two columns hold no number beyond a double's or an int's range.
    return static_cast<int>(roundHalfEven(Val(textAt(navaidLine, navaid_line::serviceVolumeType))));
}

}  // namespace crv::formats
