// The page fields and the rules between them.
#include "crv/editors/case_pages.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "crv/common/math_utils.h"
#include "crv/editors/range_split.h"
#include "crv/editors/rf_table.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::editors {
namespace {

using crv::formats::Val;

// A minimum of exactly 1.0 marks kind 1 and anything else kind 2. displayText and fieldCheck both
// pass this kind on.
int positionKind(const FieldRecord& r) { return r.minimum == 1.0f ? 1 : 2; }

// A value from the file (or the dictionary default) as the field shows it.
std::string displayText(const FieldRecord& r, const std::string& value) {
    // Numbers are formatted to the field's width and decimals, and positions are parsed and
    // rewritten with one decimal. Lists and check boxes become whole numbers, gaps become empty,
    // and any other type is just trimmed.
    switch (r.type) {
        case FieldType::Integer:
        case FieldType::Real: return formatCellNumber(Val(value), r.width, r.decimals);
        case FieldType::Position:
            return crv::formats::FormatLatLon(crv::formats::ParseLatLon(crv::platform::trimmedBlanks(value)),
                                              positionKind(r), 1);
        case FieldType::List:
        case FieldType::CheckBox: return crv::formats::formatDecimal(Val(value), 0);
        case FieldType::Gap: return {};
        default: return crv::platform::trimmedBlanks(value);
    }
}

// For example, minimum 1 and maximum 12 give "1 to 12".
std::string rangeText(float minimum, float maximum) {
    return crv::formats::formatGeneral(minimum) + " to " + crv::formats::formatGeneral(maximum);
}

// Whole kHz as the engine compares frequencies.
long kHz(double mhz) { return std::lround(mhz * 1000.0 + 0.2); }

bool isAnyOf(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (v == s) return true;
    return false;
}

}  // namespace

// Non-finite angles give 0. Otherwise the angle is rounded to whole degrees before WrapAngle
// brings it into 0 to 360, so 182.6 gives 183.
int gridAngleDegrees(double angle) {
    if (!std::isfinite(angle)) return 0;
    const double whole = std::round(angle);
    return static_cast<int>(crv::common::WrapAngle(static_cast<float>(whole), 0.0f, 360.0f));
}

// Field numbers start at 16 and run on without a break across pages 1, 2 and 4; gaps take a number
// too. first_ and last_ hold each page's span, and a page with no records ends with last one below
// first. Gap, read-only and hidden fields start disabled.
CasePages::CasePages(const FieldDictionary& dictionary) : dictionary_(&dictionary) {
    int next = 16;
    for (int page : {1, 2, 4}) {
        first_[page] = next;
        for (const FieldRecord& r : dictionary.pageRecords(page)) {
            PageField f;
            f.number = next++;
            f.record = r;
            f.text = displayText(r, r.defaultText);
            f.enabled = !r.isGap() && !r.has(ReadOnly) && !r.has(Hidden);
            fields_.push_back(std::move(f));
        }
        last_[page] = next - 1;
    }
}

int CasePages::firstField(int page) const { return first_[page == 3 ? 0 : page]; }
int CasePages::lastField(int page) const { return last_[page == 3 ? 0 : page]; }

// The valid numbers are 16 up to 15 plus the field count; anything else throws out_of_range.
PageField& CasePages::field(int n) {
    if (n < 16 || n >= 16 + static_cast<int>(fields_.size()))
        throw std::out_of_range("no page field " + std::to_string(n));
    return fields_[static_cast<std::size_t>(n - 16)];
}

// Delegates to the non-const overload so both share the one bounds check.
const PageField& CasePages::field(int n) const { return const_cast<CasePages*>(this)->field(n); }

// Returns 0 when the label is not found or the page is not 1, 2 or 4. Since real numbers start at
// 16, 0 is a safe "none". Gaps are skipped and the first match wins.
int CasePages::fieldNumber(int page, const std::string& label) const {
    if (page != 1 && page != 2 && page != 4) return 0;
    for (int n = first_[page]; n <= last_[page]; ++n)
        if (!field(n).record.isGap() && field(n).record.label == label) return n;
    return 0;
}

int CasePages::number(const char* label, int page) const { return fieldNumber(page, label); }

// For a position, min carries the position kind and decimals is forced to 1, matching how
// displayText shows it.
crv::common::FieldCheck CasePages::fieldCheck(int n) const {
    const FieldRecord& r = field(n).record;
    crv::common::FieldCheck check;
    check.kind = static_cast<std::int32_t>(r.type);
    check.min = r.minimum;
    check.max = r.maximum;
    check.extra = r.extra;
    check.width = static_cast<std::int16_t>(r.width);
    check.decimals = static_cast<std::int16_t>(r.decimals);
    if (r.type == FieldType::Position) {
        check.min = static_cast<float>(positionKind(r));
        check.decimals = 1;
    }
    return check;
}

std::vector<std::string> CasePages::optionTexts(int n) const { return dictionary_->optionTexts(field(n).record); }

// The option index is the value minus the minimum, rounded. With minimum 1 and maximum 12, the
// text "3" gives 2, and "13" gives -1.
int CasePages::selectedOption(int n) const {
    const PageField& f = field(n);
    const double v = Val(f.text);
    if (v < f.record.minimum || v > f.record.maximum) return -1;
    return static_cast<int>(std::lround(v - f.record.minimum));
}

// The inverse of selectedOption. The option is not checked against the range here.
void CasePages::selectOption(int n, int option) {
    PageField& f = field(n);
    f.text = crv::formats::formatDecimal(f.record.minimum + option, 0);
}

// Only SplitAtExtra fields get their dictionary record back. The index n - first_[page] lines up
// because fields were created in record order, gaps included.
void CasePages::RestoreFieldRanges() {
    for (int page : {1, 2, 4}) {
        const auto records = dictionary_->pageRecords(page);
        for (int n = first_[page]; n <= last_[page]; ++n) {
            PageField& f = field(n);
            if (f.record.has(SplitAtExtra)) f.record = records[static_cast<std::size_t>(n - first_[page])];
        }
    }
}

// Records are reset first because SplitAtExtraValue below is handed each record along with its
// loaded value.
void CasePages::load(const CaseData& data, std::optional<float> proponentBearing) {
    RestoreFieldRanges();
    for (int page : {1, 2, 4}) {
        const std::vector<std::string>& values = page == 1   ? data.casePage
                                                 : page == 2 ? data.navaidPage
                                                             : data.optionsPage;
        std::size_t i = 0;
        for (int n = first_[page]; n <= last_[page]; ++n) {
            PageField& f = field(n);
            // Gaps consume no value, so the file's lists hold only real fields, matching what
            // store writes.
            if (f.record.isGap()) continue;
            // A short list leaves the remaining fields at their dictionary default.
            const std::string value = i < values.size() ? values[i] : f.record.defaultText;
            ++i;
            f.text = displayText(f.record, value);
            // A list code outside the range falls back to the default, so selectedOption is never
            // -1 right after a load.
            if (f.record.type == FieldType::List && selectedOption(n) < 0)
                f.text = displayText(f.record, f.record.defaultText);
            SplitAtExtraValue(f.record, static_cast<float>(Val(f.text)));
        }
    }
    // Enabling and grid fields are recomputed from the loaded values. The flags are then reset,
    // because filling blank grid fields is not a user edit.
    UpdateDependentFields();
    UpdateGridFields(proponentBearing);
    modified = false;
    checkDue = false;
}

// Mirrors load: one text per non-gap field in field order, replacing whatever the lists held.
void CasePages::store(CaseData& data) const {
    for (int page : {1, 2, 4}) {
        std::vector<std::string>& values = page == 1 ? data.casePage : page == 2 ? data.navaidPage : data.optionsPage;
        values.clear();
        for (int n = first_[page]; n <= last_[page]; ++n)
            if (!field(n).record.isGap()) values.push_back(field(n).text);
    }
}

// The text is always stored. Only a real change, measured against before when it is given or else
// against the current text, sets modified, and only a RecheckOnChange field also sets checkDue.
// Neither flag is ever cleared here.
FieldCommit CasePages::commitField(int n, const std::string& text, const std::optional<std::string>& before) {
    PageField& f = field(n);
    FieldCommit out;
    out.changed = (before ? *before : f.text) != text;
    f.text = text;
    if (out.changed) {
        modified = true;
        if (f.record.has(RecheckOnChange)) {
            checkDue = true;
            out.checkDue = true;
        }
    }
    return out;
}

// Gives 0 when the page has no such field, as do the three lookups that follow.
int CasePages::serviceVolumeType() const {
    const int n = number("Service Volume Type", 2);
    return n ? static_cast<int>(std::lround(Val(field(n).text))) : 0;
}

int CasePages::gridType() const {
    const int n = number("Grid Type", 4);
    return n ? static_cast<int>(std::lround(Val(field(n).text))) : 0;
}

int CasePages::intermodOption() const {
    const int n = number("Intermod Calculations", 4);
    return n ? static_cast<int>(std::lround(Val(field(n).text))) : 0;
}

std::string CasePages::navaidFrequencyText() const {
    const int n = number("Frequency", 2);
    return n ? field(n).text : std::string();
}

double CasePages::navaidLatitude() const {
    const int n = number("Latitude", 2);
    return n ? crv::formats::ParseLatLon(field(n).text) : 0.0;
}

double CasePages::navaidLongitude() const {
    const int n = number("Longitude", 2);
    return n ? crv::formats::ParseLatLon(field(n).text) : 0.0;
}

// Only service-volume type 8 uses the VP label, and every other type uses HP.
std::string CasePages::erpHeader() const { return serviceVolumeType() == 8 ? "VP ERP" : "HP ERP"; }

std::string CasePages::erpLabel() const {
    return serviceVolumeType() == 8 ? "VP Effective Radiated Power (kW)" : "HP Effective Radiated Power (kW)";
}

// Number 0 is ignored, so number() results can be passed straight in. Read-only and hidden fields
// can never be enabled.
void CasePages::setEnabled(int n, bool on) {
    if (!n) return;
    PageField& f = field(n);
    f.enabled = on && !f.record.has(ReadOnly) && !f.record.has(Hidden);
}

void CasePages::UpdateDependentFields() {
    const int t = serviceVolumeType();
    const int g = gridType();
    // The runway fields are used only for service-volume types below 5.
    setEnabled(number("Runway Heading", 2), t < 5);
    setEnabled(number("Runway Length", 2), t < 5);
    relativeAngleEnabled_ = t < 5 && isAnyOf(g, {5, 7, 9, 10, 11});
}

void CasePages::UpdateGridFields(std::optional<float> proponentBearing) {
    const int t = serviceVolumeType();
    const int g = gridType();

    // Altitude is used only by grid types 3 and 11. A blank altitude is filled with the field
    // elevation, rounded half to even, plus 1000: 1234.5 gives 1234, then 2234.
    if (const int n = number("Grid Altitude", 4)) {
        PageField& f = field(n);
        if (g == 3 || g == 11) {
            setEnabled(n, true);
            if (crv::platform::trimmedBlanks(f.text).empty()) {
                const int elevation = number("Field Elevation", 2);
                // No 16-bit CInt here: a field elevation near its 99999 limit
                // must give a number, not an overflow.
                const double base = elevation ? crv::formats::roundHalfEven(Val(field(elevation).text)) : 0.0;
                f.text = formatCellNumber(base + 1000.0, f.record.width, f.record.decimals);
            }
        } else {
            setEnabled(n, false);
            f.text.clear();
        }
    }

    const int angle = number("Grid Angle", 4);
    if (angle) {
        PageField& f = field(angle);
        // For these grid types a blank angle takes the runway heading's text. A non-blank angle is
        // left alone.
        if (isAnyOf(g, {5, 7, 9, 10, 11})) {
            setEnabled(angle, true);
            const int heading = number("Runway Heading", 2);
            if (crv::platform::trimmedBlanks(f.text).empty() && heading) f.text = field(heading).text;
        } else if (g == 4 || g == 6) {
            setEnabled(angle, false);
            if (proponentBearing) {
                const double turned = t < 5 ? static_cast<double>(*proponentBearing) + 180.0 : *proponentBearing;
                f.text = crv::formats::FormatField(gridAngleDegrees(turned), f.record.width, f.record.decimals);
            } else {
                f.text.clear();
            }
        } else {
            setEnabled(angle, false);
            f.text.clear();
        }
    }

    setEnabled(number("Horizontal Increment", 4), g != 8 && g != 12);
    setEnabled(number("Vertical Increment", 4), isAnyOf(g, {4, 5, 6, 7, 12}));
    setEnabled(number("Coarse Grid Prescreening", 4), g != 8 && g != 12);
    // For types up to 4 this replaces the value UpdateDependentFields set, following whether the
    // grid angle ended up enabled. It is false when there is no Grid Angle field.
    if (t <= 4) relativeAngleEnabled_ = angle && field(angle).enabled;
}

// The skips below repeat the grid and service-volume rules of UpdateDependentFields and
// UpdateGridFields. Grid Angle is skipped only outside types 4 to 7 and 9 to 11, so the computed
// angle of types 4 and 6 is still checked.
std::vector<std::string> CasePages::rangeErrors() const {
    std::vector<std::string> errors;
    const int t = serviceVolumeType();
    const int g = gridType();
    for (const PageField& f : fields_) {
        const FieldRecord& r = f.record;
        if (r.isGap()) continue;
        // Fields the grid type or the service-volume type leave unused carry
        // a value the engine never reads: their range does not matter.
        const std::string& label = r.label;
        if ((label == "Runway Heading" || label == "Runway Length") && t >= 5) continue;
        if (label == "Grid Altitude" && g != 3 && g != 11) continue;
        if (label == "Grid Angle" && !isAnyOf(g, {4, 5, 6, 7, 9, 10, 11})) continue;
        if (label == "Horizontal Increment" && (g == 8 || g == 12)) continue;
        if (label == "Vertical Increment" && !isAnyOf(g, {4, 5, 6, 7, 12})) continue;
        // Hidden and read-only fields cannot be edited in this edition: a
        // finding about their range would be one the user cannot act on.
        // What matters of them is what the engine refuses (caseDataErrors).
        if (r.has(Hidden) || r.has(ReadOnly)) continue;
        const std::string shown = crv::platform::trimmedBlanks(f.text);
        switch (r.type) {
            case FieldType::Integer:
            case FieldType::Real: {
                const double v = Val(f.text);
                // The width is checked only for an in-range value, so each field gets at most one
                // numeric finding.
                if (v < r.minimum || v > r.maximum)
                    errors.push_back(label + ": " + shown + " is outside " + rangeText(r.minimum, r.maximum) + ".");
                else if (shown.size() > static_cast<std::size_t>(r.width))
                    errors.push_back(label + ": " + shown + " does not fit its " + std::to_string(r.width) +
                                     " columns.");
                break;
            }
            case FieldType::Position:
                // The absolute value is compared with the maximum, so one limit covers both
                // hemispheres.
                if (std::fabs(crv::formats::ParseLatLon(f.text)) > r.maximum)
                    errors.push_back(label + ": " + shown + " is beyond " + crv::formats::formatGeneral(r.maximum) +
                                     " degrees.");
                break;
            case FieldType::List:
                if (selectedOption(f.number) < 0)
                    errors.push_back(label + ": code " + shown + " is outside " + rangeText(r.minimum, r.maximum) +
                                     ".");
                break;
            case FieldType::UpperTextNotBlank:
                if (shown.empty()) errors.push_back(label + " is blank.");
                break;
            case FieldType::Date: {
                int y = 0, m = 0, d = 0;
                // A blank date is allowed; only a non-blank text that does not parse is reported.
                if (!shown.empty() && !crv::common::parseDate(shown, y, m, d))
                    errors.push_back(label + ": " + shown + " is not a valid date.");
                break;
            }
            default: break;
        }
    }
    return errors;
}

namespace {

// The engine's navaid models: which array types each service-volume type
// takes (array type 0 is read as 6; type 1 suits every model).
bool arraySuitsVolume(int arrayType, int volumeType) {
    // For example, array 0 with volume 2 is read as 6 and suits. Volumes 5 to 7 take only 36, and
    // volume 8 takes only 37. A volume outside 0 to 8 accepts only array 1.
    if (arrayType == 0) arrayType = 6;
    if (arrayType == 1) return true;
    if (volumeType >= 0 && volumeType <= 4) return (arrayType >= 2 && arrayType <= 35) || arrayType == 38;
    if (volumeType >= 5 && volumeType <= 7) return arrayType == 36;
    if (volumeType == 8) return arrayType == 37;
    return false;
}

// The engine reads at most this many RF sources (ignored ones aside), and
// its result files name RF-source lines up to this one.
constexpr int kMaxRfSources = 1280;
// Equals 1295.
constexpr int kMaxRfLine = 36 * 36 - 1;

// Array 0 is read as 6, as in arraySuitsVolume. Types 1, 32 and 35 are among those that need no
// power.
bool arrayUsesPower(int arrayType) {
    if (arrayType == 0) arrayType = 6;
    return (arrayType >= 2 && arrayType <= 31) || arrayType == 33 || arrayType == 34 || arrayType == 36 ||
           arrayType == 37 || arrayType == 38;
}

// Gives an empty string when the page has no such field.
std::string pageText(const CasePages& pages, int page, const char* label) {
    const int n = pages.fieldNumber(page, label);
    return n ? pages.field(n).text : std::string();
}

}  // namespace

// Starts from the page range errors and adds what the engine refuses of the navaid, the grid
// increments and each RF source row.
std::vector<std::string> caseDataErrors(const CasePages& pages, const RfTable& table) {
    std::vector<std::string> errors = pages.rangeErrors();

    // What the engine's case reader refuses of the navaid, hidden fields
    // included: the case would never run.
    const int array = static_cast<int>(std::lround(Val(pageText(pages, 2, "Array Type"))));
    const int volume = pages.serviceVolumeType();
    if (!arraySuitsVolume(array, volume))
        errors.push_back("Array Type " + std::to_string(array) + " cannot be used with Service Volume Type " +
                         std::to_string(volume) + ".");
    // Power is checked only when the field exists. Writing the test as !(v > 0) also catches a
    // NaN.
    if (arrayUsesPower(array) && pages.fieldNumber(2, "Transmitter Power") &&
        !(Val(pageText(pages, 2, "Transmitter Power")) > 0))
        errors.push_back("Transmitter Power must be greater than 0 for Array Type " + std::to_string(array) + ".");
    if (volume == 8 && pages.fieldNumber(2, "Service Volume Radius") &&
        !(Val(pageText(pages, 2, "Service Volume Radius")) > 0))
        errors.push_back("Service Volume Radius must be greater than 0 for a VHF COM case.");

    // The grid increments the engine's grid needs: one it cannot use stops
    // every run. An editable increment is range-checked above; one this
    // edition does not let the user change gets a finding that says how to
    // get a case that runs.
    const int grid = pages.gridType();
    const bool usesHorizontal = grid != 8 && grid != 12;
    const bool usesVertical = isAnyOf(grid, {4, 5, 6, 7, 12});
    // Used, editable increments are left to rangeErrors. Only a used increment that is hidden or
    // read-only and not above 0 gets a finding.
    for (auto [label, used] :
         {std::pair{"Horizontal Increment", usesHorizontal}, {"Vertical Increment", usesVertical}}) {
        const int n = pages.fieldNumber(4, label);
        if (!n || !used) continue;
        const PageField& f = pages.field(n);
        if (!f.record.has(Hidden) && !f.record.has(ReadOnly)) continue;
        if (Val(f.text) > 0) continue;
        errors.push_back(std::string(label) + " is " + crv::platform::trimmedBlanks(f.text) +
                         " ft; a run with Grid Type " + std::to_string(grid) +
                         " needs more than 0 ft. This edition cannot change it: choose a "
                         "Grid Type that does not use it, or create the case again with File > New in the main "
                         "window.");
    }

    // Navaid and source frequencies are compared in whole kHz, so tiny decimal differences do not
    // hide a clash.
    const long navaid = kHz(Val(pages.navaidFrequencyText()));
    int read = 0;
    // Rows are numbered from 1. Ignored rows are neither counted toward kMaxRfSources nor checked.
    for (int r = 1; r <= table.rowCount(); ++r) {
        if (table.flags(r) & RowIgnored) continue;
        ++read;
        const std::string call = crv::platform::trimmedBlanks(table.cell(r, 1));
        const std::string where = "RF source " + call + " (row " + std::to_string(r) + ")";
        // This tests the table row number, ignored rows included, not the count of sources read.
        if (r > kMaxRfLine)
            errors.push_back(where + " stands after line " + std::to_string(kMaxRfLine) +
                             " of the RF sources, which result files cannot name.");
        const double mhz = Val(table.cell(r, table.frequencyColumn()));
        // Every station the engine reads needs a usable frequency and ERP,
        // whether or not it takes part in the check.
        if (!(mhz > 0))
            errors.push_back(where + ": the frequency must be greater than 0 MHz.");
        else if (kHz(mhz) == navaid)
            errors.push_back(where + " is on the navaid frequency.");
        // A column number of 0 means the table has no such column, and that check is skipped. The
        // same holds for the latitude and longitude columns below.
        if (table.erpColumn() && !(Val(table.cell(r, table.erpColumn())) > 0))
            errors.push_back(where + ": the ERP must be greater than 0.");
        for (int c : {table.latitudeColumn(), table.longitudeColumn()}) {
            if (!c) continue;
            const FieldRecord& rec = table.column(c).record;
            if (std::fabs(crv::formats::ParseLatLon(table.cell(r, c))) > rec.maximum)
                errors.push_back(where + ": " + rec.label + " is beyond " + crv::formats::formatGeneral(rec.maximum) +
                                 " degrees.");
        }
    }
    if (read > kMaxRfSources)
        errors.push_back("The case holds " + std::to_string(read) + " RF sources that are not ignored; a run takes " +
                         std::to_string(kMaxRfSources) + " at most.");
    return errors;
}

}  // namespace crv::editors
