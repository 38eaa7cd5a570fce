// The RF-source table's rows, flags and row operations.
#include "crv/editors/rf_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::editors {
namespace {

using crv::formats::Val;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Out of range as the table sees a number cell: below the minimum, above the
// maximum, or wider than the field can carry.
bool numberOutOfRange(const FieldRecord& r, const std::string& cellText) {
    // The width test counts the trimmed text, so a cell of "123456" in a 5-wide field is out of
    // range even when its value lies within the limits.
    const double v = Val(cellText);
    if (v < r.minimum || v > r.maximum) return true;
    return crv::platform::trimmedBlanks(cellText).size() > static_cast<std::size_t>(r.width);
}

// A minimum of exactly 1.0 selects kind 1 and any other minimum selects kind 2; that kind is
// passed on to FormatLatLon.
int positionKind(const FieldRecord& r) { return r.minimum == 1.0f ? 1 : 2; }

}  // namespace

// Right-aligns with leading blanks and never cuts. If formatDecimal gives "50.0000" (7 characters)
// and the width is 9, two blanks are prepended. At width 5 the same text comes back unchanged.
std::string formatCellNumber(double value, int width, int decimals) {
    const std::string s = crv::formats::formatDecimal(value, decimals);
    if (s.size() >= static_cast<std::size_t>(width)) return s;
    return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// Returns the text before the first ':', or the whole text if there is none, so "3:  FmHor03 --
// Not Created" gives "3". The at() call throws for an index outside the options.
std::string RfColumn::code(int option) const {
    const std::string& t = options.at(static_cast<std::size_t>(option));
    return t.substr(0, t.find(':'));
}

// Both sides are trimmed before comparing, and the first matching option wins. A result of -1
// means no option matches.
int RfColumn::optionOf(const std::string& cellText) const {
    const std::string wanted = crv::platform::trimmedBlanks(cellText);
    for (std::size_t i = 0; i < options.size(); ++i)
        if (crv::platform::trimmedBlanks(code(static_cast<int>(i))) == wanted) return static_cast<int>(i);
    return -1;
}

// Only page-3 records that are not gaps become columns. Each list column gets notCreated and
// patternNames vectors of the same size as its options, and later code indexes all three by the
// same option index.
RfTable::RfTable(const FieldDictionary& dictionary) {
    for (auto& r : dictionary.pageRecords(3)) {
        if (r.isGap()) continue;
        RfColumn c;
        c.record = r;
        if (c.isList()) {
            c.options = dictionary.optionTexts(r);
            c.notCreated.assign(c.options.size(), false);
            c.patternNames.assign(c.options.size(), std::string());
        }
        columns_.push_back(std::move(c));
    }
    if (columns_.size() < 3) throw std::runtime_error("The field dictionary defines too few RF-source columns.");
    // Keeps the dictionary's own option lists, so each setPatternFiles call rebuilds the pattern
    // columns from them instead of from an earlier rebuild.
    dictionaryColumns_ = columns_;
    // Column numbers are 1-based, and 0 means not found. Latitude, longitude, ERP and proponent
    // take the first label containing the word. The element and pattern columns need an exact
    // label and, like the license column, take the last match.
    for (int c = 1; c <= columnCount(); ++c) {
        const std::string& label = column(c).record.label;
        if (!latitudeColumn_ && contains(label, "Latitude")) latitudeColumn_ = c;
        if (!longitudeColumn_ && contains(label, "Longitude")) longitudeColumn_ = c;
        if (!erpColumn_ && contains(label, "Effective Radiated Power")) erpColumn_ = c;
        if (!proponentColumn_ && contains(label, "Proponent")) proponentColumn_ = c;
        if (label == "Radiating Element Type") elementColumn_ = c;
        if (label == "Horizontal Radiation Pattern") patternColumn_ = c;
        if (contains(label, "License")) licenseColumn_ = c;
    }
    // Until the user folder is scanned every pattern counts as not created:
    // the codes exist either way, so rows read before the scan keep theirs.
    std::vector<PatternFileInfo> hor, vrt;
    // Builds the same names as ScanHorizontalPatterns, with 7 giving "FmHor07".
    for (int i = 1; i <= 25; ++i)
        hor.push_back({(i < 10 ? "FmHor0" : "FmHor") + std::to_string(i), PatternFileState::Missing, {}});
    for (int i = 1; i <= 6; ++i) vrt.push_back({"FmVrt" + std::to_string(i), PatternFileState::Missing, {}});
    setPatternFiles(hor, vrt);
}

crv::common::FieldCheck RfTable::fieldCheck(int c) const {
    const FieldRecord& r = column(c).record;
    crv::common::FieldCheck check;
    check.kind = static_cast<std::int32_t>(r.type);
    check.min = r.minimum;
    check.max = r.maximum;
    check.width = static_cast<std::int16_t>(r.width);
    check.decimals = static_cast<std::int16_t>(r.decimals);
    // Only the decimals change for positions; the other limits are copied from the record as they
    // stand.
    if (r.type == FieldType::Position) check.decimals = 1;  // the table shows degrees, minutes, seconds
    return check;
}

void RfTable::setPatternFiles(const std::vector<PatternFileInfo>& horizontal,
                              const std::vector<PatternFileInfo>& vertical) {
    // Restarts from the dictionary column and keeps only the options coded below firstCode. Each
    // file then gets the next code, and the maximum becomes the last code given. With minimum 1
    // and firstCode 1, nothing is kept and 25 files give codes 1 to 25. If an element column has
    // minimum 1 and maximum 4, four options are kept and six files take codes 5 to 10. With no
    // files, the maximum is firstCode - 1.
    auto fill = [](RfColumn& col, const RfColumn& base, const std::vector<PatternFileInfo>& files, int firstCode) {
        col = base;
        const int keep = std::max(0, firstCode - static_cast<int>(std::lround(base.record.minimum)));
        col.options.resize(static_cast<std::size_t>(std::min<int>(keep, static_cast<int>(col.options.size()))));
        col.notCreated.resize(col.options.size(), false);
        col.patternNames.resize(col.options.size());
        int value = firstCode;
        for (const auto& f : files) {
            col.options.push_back(std::to_string(value) + ":  " + patternListName(f));
            col.notCreated.push_back(f.state == PatternFileState::Missing);
            col.patternNames.push_back(f.name);
            ++value;
        }
        col.record.maximum = static_cast<float>(value - 1);
    };
    if (patternColumn_) {
        const auto& base = dictionaryColumns_[static_cast<std::size_t>(patternColumn_ - 1)];
        fill(columns_[static_cast<std::size_t>(patternColumn_ - 1)], base, horizontal, 1);
    }
    if (elementColumn_) {
        const auto& base = dictionaryColumns_[static_cast<std::size_t>(elementColumn_ - 1)];
        fill(columns_[static_cast<std::size_t>(elementColumn_ - 1)], base, vertical,
             static_cast<int>(std::lround(base.record.maximum)) + 1);
    }
}

// Rows are 1-based, and any number outside 1 to rowCount throws out_of_range.
RfTable::Row& RfTable::rowAt(int row) {
    if (row < 1 || row > rowCount()) throw std::out_of_range("no RF-source row " + std::to_string(row));
    return rows_[static_cast<std::size_t>(row - 1)];
}

const RfTable::Row& RfTable::rowAt(int row) const {
    if (row < 1 || row > rowCount()) throw std::out_of_range("no RF-source row " + std::to_string(row));
    return rows_[static_cast<std::size_t>(row - 1)];
}

const std::string& RfTable::cell(int row, int c) const { return rowAt(row).cells.at(static_cast<std::size_t>(c - 1)); }

std::int32_t RfTable::flags(int row) const { return rowAt(row).flags; }
void RfTable::setFlags(int row, std::int32_t f) { rowAt(row).flags = f; }

// Touches only the RowTagged bit and leaves the status and range flags as they are.
void RfTable::setTagged(int row, bool on) {
    Row& r = rowAt(row);
    r.flags = on ? (r.flags | RowTagged) : (r.flags & ~RowTagged);
}

// Bit c-1 of this mask marks column c as holding a dummy value. Zero, negative or unparsable text
// gives 0, because the !(v > 0) form also rejects NaN. Values are capped at 65535, and fractions
// are truncated.
int RfTable::dummyMask(int row) const {
    const double v = Val(cell(row, maskColumn()));
    if (!(v > 0)) return 0;
    if (v >= 65535) return 65535;
    return static_cast<int>(v);
}

void RfTable::setMask(Row& r, int mask) {
    // The mask is clamped to 0 to 65535 and written at the mask column's width with no decimals.
    r.cells[static_cast<std::size_t>(maskColumn() - 1)] =
        crv::formats::FormatField(std::clamp(mask, 0, 65535), column(maskColumn()).record.width, 0);
}

std::string RfTable::defaultCell(int c) const {
    const RfColumn& col = column(c);
    const FieldRecord& r = col.record;
    switch (r.type) {
        case FieldType::List: {
            // The option index is the default minus the minimum: a minimum of 1 and a default of
            // "3" give index 2. An index outside the options falls back to option 0.
            int option = static_cast<int>(std::lround(Val(r.defaultText) - r.minimum));
            if (option < 0 || option >= static_cast<int>(col.options.size())) option = 0;
            return col.options.empty() ? std::string() : col.code(option);
        }
        case FieldType::Integer:
        case FieldType::Real: return formatCellNumber(Val(r.defaultText), r.width, r.decimals);
        case FieldType::Position:
            return crv::formats::FormatLatLon(crv::formats::ParseLatLon(r.defaultText), positionKind(r), 1);
        // Text defaults are padded on the left to the field width.
        default: return crv::formats::leftSet(r.defaultText, static_cast<std::size_t>(r.width));
    }
}

// Numbers are reformatted here but not range-checked; CheckRowRanges flags them afterwards. Text
// shorter than the width is padded, and longer text is kept whole.
std::string RfTable::cellFromPiece(int c, const std::string& piece, bool& replaced) const {
    const RfColumn& col = column(c);
    const FieldRecord& r = col.record;
    replaced = false;
    switch (r.type) {
        case FieldType::List: {
            const double v = Val(piece);
            const int option = static_cast<int>(std::lround(v - r.minimum));
            if (v < r.minimum || v > r.maximum || option < 0 || option >= static_cast<int>(col.options.size())) {
                // A list value outside the minimum to maximum range, or past the options, takes
                // the default. It counts as replaced only if the piece was not blank, so a missing
                // value defaults silently.
                replaced = !crv::platform::trimmedBlanks(piece).empty();
                return defaultCell(c);
            }
            return col.code(option);
        }
        case FieldType::Integer:
        case FieldType::Real: return formatCellNumber(Val(piece), r.width, r.decimals);
        case FieldType::Position:
            return crv::formats::FormatLatLon(crv::formats::ParseLatLon(piece), positionKind(r), 1);
        default:
            return piece.size() < static_cast<std::size_t>(r.width)
                       ? crv::formats::leftSet(piece, static_cast<std::size_t>(r.width))
                       : piece;
    }
}

// A row with fewer pieces than columns gets blanks for the rest. Replacement reports give the
// row's position in the input, before sorting.
void RfTable::loadRows(const std::vector<std::vector<std::string>>& pieces, std::vector<std::string>* replaced) {
    std::vector<Row> rows;
    rows.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Row row;
        for (int c = 1; c <= columnCount(); ++c) {
            const std::string piece = static_cast<std::size_t>(c - 1) < pieces[i].size()
                                          ? pieces[i][static_cast<std::size_t>(c - 1)]
                                          : std::string();
            bool wasReplaced = false;
            row.cells.push_back(cellFromPiece(c, piece, wasReplaced));
            if (wasReplaced && replaced)
                replaced->push_back("row " + std::to_string(i + 1) + ", " + column(c).record.label + ": " +
                                    crv::platform::trimmedBlanks(piece));
        }
        rows.push_back(std::move(row));
    }
    // The rows are sorted before flags and range checks are set, so each flag belongs to the row
    // at its sorted position. Flags start from the proponent cell alone: RowTakesPart is not set
    // here.
    rows_ = std::move(rows);
    SortRFSources();
    for (int r = 1; r <= rowCount(); ++r) {
        Row& row = rowAt(r);
        row.flags = 0;
        if (proponentColumn_) {
            const std::string status = crv::platform::trimmedBlanks(cell(r, proponentColumn_));
            if (status == "P")
                row.flags = RowProponent;
            else if (status == "I")
                row.flags = RowIgnored;
        }
        CheckRowRanges(r);
    }
}

// List cells go back to numeric codes equal to the minimum plus the option index: minimum 1 and
// option index 2 write "3". Other cells are written as they stand.
std::vector<std::vector<std::string>> RfTable::rowPieces() const {
    std::vector<std::vector<std::string>> out;
    out.reserve(rows_.size());
    for (const Row& row : rows_) {
        std::vector<std::string> pieces;
        for (int c = 1; c <= columnCount(); ++c) {
            const RfColumn& col = column(c);
            const std::string& text = row.cells[static_cast<std::size_t>(c - 1)];
            if (col.isList()) {
                int option = col.optionOf(text);
                // A cell that names no option (only a foreign file can make
                // one) is written as the column default rather than as a code
                // the engine would misread.
                double code = option >= 0 ? col.record.minimum + option : Val(col.record.defaultText);
                pieces.push_back(crv::formats::formatDecimal(code, 0));
            } else {
                pieces.push_back(text);
            }
        }
        out.push_back(std::move(pieces));
    }
    return out;
}

void RfTable::InsertDefaultRow(int position) {
    // Clamping sends 0 or less to the top and anything past the end to an append.
    position = std::clamp(position, 1, rowCount() + 1);
    Row row;
    for (int c = 1; c <= columnCount(); ++c) row.cells.push_back(defaultCell(c));
    rows_.insert(rows_.begin() + (position - 1), std::move(row));
    modified = true;
    checkDue = true;
}

void RfTable::removeRow(int row) {
    // rowAt checks the number before erase uses it. Only a row that took part makes a new check
    // due.
    if (rowAt(row).flags & RowTakesPart) checkDue = true;
    rows_.erase(rows_.begin() + (row - 1));
    modified = true;
}

// "P" sets proponent and takes-part and clears ignored. "I" sets ignored and clears the other two.
// Anything else takes part with neither proponent nor ignored.
void RfTable::setStatusFlags(Row& r, const std::string& status) {
    if (status == "P")
        r.flags = (r.flags & ~RowIgnored) | RowProponent | RowTakesPart;
    else if (status == "I")
        r.flags = (r.flags & ~(RowProponent | RowTakesPart)) | RowIgnored;
    else
        r.flags = (r.flags & ~(RowProponent | RowIgnored)) | RowTakesPart;
}

void RfTable::SetPropStatus(int row, const std::string& status) {
    Row& r = rowAt(row);
    const std::string s = crv::platform::trimmedBlanks(status);
    // Any status other than "P" or "I" is stored as "N", and the proponent cell is rewritten to
    // match.
    const std::string code = (s == "P" || s == "I") ? s : "N";
    setStatusFlags(r, code);
    if (proponentColumn_) r.cells[static_cast<std::size_t>(proponentColumn_ - 1)] = code;
    modified = true;
    checkDue = true;
}

// True when every row is proponent or ignored, which includes an empty table.
bool RfTable::allProponent() const {
    return std::none_of(rows_.begin(), rows_.end(),
                        [](const Row& r) { return (r.flags & (RowProponent | RowIgnored)) == 0; });
}

std::string RfTable::UpdateToggleCaption() const {
    return allProponent() ? "&All Proponent -> Non-Proponent" : "&All Non-Proponent -> Proponent";
}

// The old out-of-range flag is cleared first. The first number cell out of range among the data
// columns sets it again and ends the scan.
void RfTable::CheckRowRanges(int row) {
    Row& r = rowAt(row);
    r.flags &= ~RowOutOfRange;
    for (int c = 1; c <= dataColumnCount(); ++c) {
        const RfColumn& col = column(c);
        if (col.isNumber() && numberOutOfRange(col.record, r.cells[static_cast<std::size_t>(c - 1)])) {
            r.flags |= RowOutOfRange;
            return;
        }
    }
}

std::string RfTable::SetRowHeader(int row) const {
    const std::string number = crv::formats::FormatField(row, 4, 0);
    // The row number takes 4 columns, prefixed with "x " when the row is tagged.
    return tagged(row) ? "x " + number : number;
}

// Ignored wins over invalid, and invalid wins over dummy. Invalid needs both out-of-range and
// takes-part. Dummy colouring applies only to data columns.
CellColors RfTable::ColorRow(int row, int c) const {
    const std::int32_t f = flags(row);
    if (f & RowIgnored) return {kIgnoredBackground, kIgnoredText};
    if ((f & RowOutOfRange) && (f & RowTakesPart)) return {kInvalidBackground, kInvalidText};
    if (c >= 1 && c <= dataColumnCount() && isDummy(row, c)) return {kDummyBackground, kNormalColor};
    return {};
}

// Compares the cell texts of columns 2 through min(6, columnCount) lexically. Ties go to the
// greater license text first. With no license column, licenseColumn_ - 1 converts to the largest
// size_t, so the size test skips that tie-break. The stable sort keeps tied rows in input order.
void RfTable::SortRFSources() {
    const std::size_t lic = static_cast<std::size_t>(licenseColumn_ - 1);
    const std::size_t last = std::min<std::size_t>(6, static_cast<std::size_t>(columnCount()));
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        for (std::size_t c = 1; c < last; ++c) {
            const int cmp = a.cells[c].compare(b.cells[c]);
            if (cmp != 0) return cmp < 0;
        }
        if (lic < a.cells.size()) return a.cells[lic].compare(b.cells[lic]) > 0;
        return false;
    });
}

void RfTable::setCellText(int row, int c, const std::string& text) {
    // Sets only the text: unlike commitCell, it changes no flags, mask or modified state.
    rowAt(row).cells.at(static_cast<std::size_t>(c - 1)) = text;
}

void RfTable::tagRange(int from, int to) {
    if (from > to) std::swap(from, to);
    // The ends may come in either order and are clipped to the existing rows.
    for (int r = std::max(from, 1); r <= std::min(to, rowCount()); ++r) setTagged(r, true);
}

CommitOutcome RfTable::commitCell(int row, int c, const std::string& value, const std::optional<std::string>& before) {
    Row& r = rowAt(row);
    std::string& target = r.cells.at(static_cast<std::size_t>(c - 1));
    CommitOutcome out;
    // If a pre-edit text is given, changes are judged against it rather than the current cell.
    out.changed = (before ? *before : target) != value;
    target = value;
    // Any commit to a non-mask column clears that column's dummy bit, even when the text is
    // unchanged: column 3 clears the bit worth 4.
    if (c != maskColumn()) setMask(r, dummyMask(row) & ~(1 << (c - 1)));
    if (out.changed) {
        modified = true;
        if (column(c).record.has(RecheckOnChange)) {
            checkDue = true;
            out.checkDue = true;
        }
        if (c == proponentColumn_) {
            // SetPropStatus rewrites the cell to the normalized code and updates the status flags.
            SetPropStatus(row, value);
            out.checkDue = true;
        }
    }
    CheckRowRanges(row);
    return out;
}

// Uses only the first proponent row and discards the distance. The result is nullopt without both
// position columns or without a proponent.
std::optional<float> RfTable::ProponentBearing(float navaidLatitude, float navaidLongitude,
                                               const LLDistFunction& lldist) const {
    if (!latitudeColumn_ || !longitudeColumn_) return std::nullopt;
    for (int r = 1; r <= rowCount(); ++r) {
        if (!(flags(r) & RowProponent)) continue;
        const float lat = static_cast<float>(crv::formats::ParseLatLon(cell(r, latitudeColumn_)));
        const float lon = static_cast<float>(crv::formats::ParseLatLon(cell(r, longitudeColumn_)));
        float distance = 0, bearing = 0;
        lldist(navaidLatitude, navaidLongitude, lat, lon, &distance, &bearing);
        return bearing;
    }
    return std::nullopt;
}

CheckOutcome RfTable::CheckIntermods(const std::string& navaidFrequency, int option) {
    std::vector<std::int32_t> f;
    std::vector<float> frequencies;
    f.reserve(rows_.size());
    frequencies.reserve(rows_.size());
    // Flags and frequencies are gathered in row order, so entry r-1 of the result belongs to row
    // r.
    for (int r = 1; r <= rowCount(); ++r) {
        f.push_back(rowAt(r).flags);
        frequencies.push_back(static_cast<float>(Val(cell(r, frequencyColumn()))));
    }
    IntermodResult result =
        crv::editors::CheckIntermods(f, frequencies, static_cast<float>(Val(navaidFrequency)), option);
    // The engine reads every station that is not ignored, product or not,
    // and cannot use one without a frequency or an ERP: such a row counts
    // as taking part, so it is shown red and the dummy values can mend it,
    // instead of the save refusing what the check let pass.
    for (int r = 1; r <= rowCount(); ++r) {
        std::int32_t& flags = result.flags[static_cast<std::size_t>(r - 1)];
        if (flags & RowIgnored) continue;
        // Zero, negative and blank all count as no value. ERP is tested only when that column
        // exists.
        const bool noFrequency = !(Val(cell(r, frequencyColumn())) > 0);
        const bool noErp = erpColumn() && !(Val(cell(r, erpColumn())) > 0);
        if ((noFrequency || noErp) && (flags & RowOutOfRange)) {
            flags |= RowTakesPart;
            result.ok = false;
        }
    }
    // The adjusted flags replace each row's flags, and the check is no longer due. The second
    // outcome is true exactly when the check failed.
    for (int r = 1; r <= rowCount(); ++r) rowAt(r).flags = result.flags[static_cast<std::size_t>(r - 1)];
    checkDue = false;
    return {result.ok, !result.ok};
}

int RfTable::AssignDummyValues() {
    int replacedCells = 0;
    for (int row = 1; row <= rowCount(); ++row) {
        Row& r = rowAt(row);
        // Only rows shown as invalid (out of range and taking part) are changed.
        if (!((r.flags & RowOutOfRange) && (r.flags & RowTakesPart))) continue;
        int mask = dummyMask(row);
        for (int c = 1; c <= dataColumnCount(); ++c) {
            const RfColumn& col = column(c);
            std::string& text = r.cells[static_cast<std::size_t>(c - 1)];
            if (!col.isNumber() || !numberOutOfRange(col.record, text)) continue;
            const float dummy = static_cast<float>(Val(col.record.defaultText));
            // The default is passed through float and back, so the written number has the
            // precision of a single.
            text = formatCellNumber(crv::formats::singleToDouble(dummy), col.record.width, col.record.decimals);
            mask |= 1 << (c - 1);
            ++replacedCells;
            if (col.record.has(RecheckOnChange)) checkDue = true;
        }
        setMask(r, mask);
        // Out-of-range is cleared without a recheck, on the grounds that every out-of-range number
        // cell was just replaced.
        r.flags &= ~RowOutOfRange;
        modified = true;
    }
    return replacedCells;
}

int RfTable::proponentCount() const {
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return (r.flags & RowProponent) != 0; }));
}

// Uses the same test as the red colouring in ColorRow.
bool RfTable::invalidRows() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const Row& r) { return (r.flags & RowOutOfRange) && (r.flags & RowTakesPart); });
}

// Checks the element column and then the pattern column of every row against the current options.
// The last row and column naming a pattern that has not been created wins. The result is empty if
// there is none.
std::string RfTable::missingPattern() const {
    std::string name;
    for (int r = 1; r <= rowCount(); ++r) {
        for (int c : {elementColumn_, patternColumn_}) {
            if (!c) continue;
            const RfColumn& col = column(c);
            const int option = col.optionOf(cell(r, c));
            if (option >= 0 && col.notCreated[static_cast<std::size_t>(option)])
                name = col.patternNames[static_cast<std::size_t>(option)];
        }
    }
    return name;
}

}  // namespace crv::editors
