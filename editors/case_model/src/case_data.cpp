// Case data file reading and writing.
#include "crv/editors/case_data.h"

#include <cmath>
#include <limits>
#include <span>

#include "crv/common/data_file_upgrade.h"
#include "crv/formats/case_data_file.h"
#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::editors {
namespace {

using crv::platform::Expected;
using crv::platform::makeError;

std::vector<FieldRecord> fieldsOf(const FieldDictionary& dictionary, int page) {
    std::vector<FieldRecord> out;
    for (auto& r : dictionary.pageRecords(page))
        if (!r.isGap()) out.push_back(r);
    return out;
}

bool isNumeric(FieldType t) {
    return t == FieldType::Integer || t == FieldType::Real || t == FieldType::List || t == FieldType::CheckBox;
}

// True when the whole trimmed piece is one number as the data files write
// one, whatever the process locale; a blank piece reads as 0.
bool readsAsNumber(const std::string& piece) { return piece.empty() || crv::platform::parseReal(piece).has_value(); }

std::string lineRef(std::size_t index) { return "line " + std::to_string(index + 1); }

// The case file unit's kind of a page's line.
crv::formats::CaseLineKind lineKind(int page) {
    using K = crv::formats::CaseLineKind;
    switch (page) {
        case 1: return K::Case;
        case 2: return K::Navaid;
        case 3: return K::RfSource;
        default: return K::Options;
    }
}

// The case file unit's fields of a page's line, in column order.
std::span<const crv::formats::Columns> unitColumns(int page) {
    namespace f = crv::formats;
    switch (page) {
        case 1: return f::case_line::kFields;
        case 2: return f::navaid_line::kFields;
        case 3: return f::rf_source_line::kFields;
        default: return f::options_line::kFields;
    }
}

// A page's fields: the dictionary's records (labels, types, ranges) and the
// columns the case file unit gives them. The dictionary lists a page's
// fields in the unit's order at the unit's widths, in both editions; one that
// did not would misread and miswrite every file, so it is refused.
struct PageLayout {
    std::vector<FieldRecord> records;
    std::span<const crv::formats::Columns> columns;
    crv::formats::CaseLineKind kind;
};

Expected<PageLayout> layoutOf(const FieldDictionary& dictionary, int page) {
    PageLayout layout{fieldsOf(dictionary, page), unitColumns(page), lineKind(page)};
    bool same = layout.records.size() == layout.columns.size();
    for (std::size_t i = 0; same && i < layout.records.size(); ++i)
        same = layout.records[i].width == layout.columns[i].width();
    if (!same)
        return makeError("The field dictionary does not lay out page " + std::to_string(page) +
                         " as the case data file holds it.");
    return layout;
}

// One page line's field texts, read through the case file unit's record of
// the line, which refuses a value that ran into a blank column of the layout
// (read on, 1000 in three columns would be taken as 100), as the engine and
// every other reader of the file refuse it. A page list code outside the
// field's range takes the field default and is noted in replaced. RF-row list
// codes stay as read: their ranges grow with the pattern files of the User
// folder, and the row range check flags them.
Expected<std::vector<std::string>> splitLine(const std::string& line, std::size_t lineIndex, const PageLayout& layout,
                                             bool rowCells, std::vector<std::string>& replaced) {
    crv::formats::CaseLineFault fault;
    const auto fields = crv::formats::caseLineFields(line, layout.kind, &fault);
    if (!fields)
        return makeError(crv::formats::runsPastColumnsText(lineRef(lineIndex), layout.records[fault.field].label) +
                         ".");
    std::vector<std::string> values;
    for (std::size_t k = 0; k < layout.records.size(); ++k) {
        const FieldRecord& r = layout.records[k];
        std::string piece((*fields)[k]);
        std::string trimmed = crv::platform::trimmedBlanks(piece);
        if (isNumeric(r.type) && !readsAsNumber(trimmed))
            return makeError("Could not read the number \"" + trimmed + "\" of \"" + r.label + "\" in " +
                             lineRef(lineIndex) + ".");
        if (r.type == FieldType::List && !rowCells) {
            double v = crv::formats::Val(trimmed);
            if (v < r.minimum || v > r.maximum) {
                if (!trimmed.empty()) replaced.push_back(r.label + ": " + trimmed);
                v = crv::formats::Val(r.defaultText);
            }
            values.push_back(crv::formats::formatDecimal(v, 0));
        } else if (r.type == FieldType::CheckBox || r.type == FieldType::List) {
            values.push_back(crv::formats::formatDecimal(crv::formats::Val(trimmed), 0));
        } else {
            values.push_back(rowCells ? piece : trimmed);
        }
    }
    return values;
}

// Control characters would break the line layout: they become blanks.
std::string blankControls(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

bool isText(FieldType t) {
    return t == FieldType::Text || t == FieldType::UpperText || t == FieldType::UpperTextNotBlank ||
           t == FieldType::Date;
}

// A field's text as the editor holds it, as the value the case file unit's
// writer takes for that field.
class Held {
public:
    explicit Held(const std::string& value) : value_(value) {}
    std::string text() const { return crv::platform::trimmedBlanks(blankControls(value_)); }
    double number() const { return crv::formats::Val(value_); }
    // A list code, check box or mask: rounded as a number of no decimals is
    // written, halves away from zero; one beyond an int holds the largest,
    // which no field has room for.
    int whole() const {
        const double v = std::round(number());
        if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        return static_cast<int>(v);
    }
    crv::formats::DmsField position() const {
        return crv::formats::dmsFieldOf(crv::formats::ParseLatLon(crv::platform::trimmedBlanks(value_)));
    }

private:
    const std::string& value_;
};

// One page line, written by the case file unit from the values the page
// holds (in the unit's field order, which layoutOf has checked).
std::string unitLine(int page, const std::vector<std::string>& values, bool errorFree,
                     std::vector<crv::formats::FieldCut>& cuts) {
    namespace f = crv::formats;
    std::vector<Held> v(values.begin(), values.end());
    switch (page) {
        case 1: return f::writeCaseLine({v[0].text(), v[1].text(), v[2].text(), v[3].number()}, &cuts);
        case 2:
            return f::writeNavaidLine(
                {v[0].text(), v[1].number(), v[2].number(), v[3].position(), v[4].position(), v[5].number(),
                 v[6].number(), v[7].number(), v[8].whole(), v[9].whole(), v[10].number(), v[11].number()},
                errorFree, &cuts);
        case 3:
            return f::writeRfSourceLine(
                {v[0].text(), v[1].number(), v[2].position(), v[3].position(), v[4].number(), v[5].number(),
                 v[6].whole(), v[7].whole(), v[8].number(), v[9].whole(), v[10].text(), v[11].whole()},
                &cuts);
        default:
            return f::writeOptionsLine(
                {v[0].whole(), v[1].whole(), v[2].whole(), v[3].whole(), v[4].whole(), v[5].whole(), v[6].number(),
                 v[7].number(), v[8].number(), v[9].number(), v[10].whole(), v[11].whole()},
                &cuts);
    }
}

// One page line: texts cut to their fields, control characters blanked; a
// number or position wider than its field is refused, never cut.
Expected<std::string> renderLine(int page, const PageLayout& layout, const std::vector<std::string>& values,
                                 bool errorFree, const std::string& where) {
    const auto& recs = layout.records;
    if (values.size() != recs.size())
        return makeError("The case holds " + std::to_string(values.size()) + " values" + where + " where " +
                         std::to_string(recs.size()) + " fields are defined.");
    std::vector<crv::formats::FieldCut> cuts;
    std::string line = unitLine(page, values, errorFree, cuts);
    for (const auto& cut : cuts) {
        for (std::size_t i = 0; i < recs.size(); ++i) {
            const auto at = layout.columns[i];
            if (at.first != cut.columns.first || at.last != cut.columns.last || isText(recs[i].type)) continue;
            return makeError("The value \"" + crv::platform::trimmedBlanks(values[i]) + "\" of \"" + recs[i].label +
                             "\"" + where + " does not fit its " + std::to_string(recs[i].width) + " columns.");
        }
    }
    return line;
}

const std::vector<std::string>* pageValues(int page, const CaseData& d) {
    switch (page) {
        case 1: return &d.casePage;
        case 2: return &d.navaidPage;
        case 4: return &d.optionsPage;
        default: return nullptr;
    }
}

// The texts of the option-text lines: one per list field of pages 2 and 4,
// hidden ones too.
std::vector<std::string> optionTexts(const CaseData& d, const FieldDictionary& dictionary) {
    std::vector<std::string> out;
    for (int page : {2, 4}) {
        const auto recs = fieldsOf(dictionary, page);
        const auto& values = *pageValues(page, d);
        for (std::size_t i = 0; i < recs.size() && i < values.size(); ++i) {
            if (recs[i].type != FieldType::List) continue;
            const auto texts = dictionary.optionTexts(recs[i]);
            const double code = crv::formats::Val(values[i]);
            const long pos = std::lround(code - recs[i].minimum);
            const bool valid =
                crv::platform::trimmedBlanks(values[i]).size() > 0 && pos >= 0 && pos < static_cast<long>(texts.size());
            out.push_back(valid ? texts[pos] : "");
        }
    }
    return out;
}

// The RF-source lines, one per row, without the terminator.
Expected<std::vector<std::string>> rowLines(const CaseData& data, const PageLayout& layout) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const std::string where = " in RF-source row " + std::to_string(r + 1);
        if (!data.rows[r].empty() && crv::platform::trimmedBlanks(data.rows[r][0]).rfind("$$$$", 0) == 0)
            return makeError("The call letters \"" + crv::platform::trimmedBlanks(data.rows[r][0]) + "\"" + where +
                             " begin with \"$$$$\", which ends the RF-source lines.");
        auto line = renderLine(3, layout, data.rows[r], false, where);
        if (!line) return makeError(line.error());
        out.push_back(std::move(*line));
    }
    return out;
}

// A page's one line (pages 1, 2 and 4).
Expected<std::string> pageLine(int page, const CaseData& data, const FieldDictionary& dictionary, bool errorFree) {
    const auto layout = layoutOf(dictionary, page);
    if (!layout) return makeError(layout.error());
    return renderLine(page, *layout, *pageValues(page, data), errorFree, " on page " + std::to_string(page));
}

// The case's lines as the case file unit puts the file together from them,
// rendered in the file's order (navaid, RF sources, options, case), so the
// first value that cannot be written is the one a save names.
Expected<crv::formats::CaseFileContent> caseFileContent(const CaseData& data, const FieldDictionary& dictionary,
                                                        bool errorFree) {
    crv::formats::CaseFileContent content;
    auto navaid = pageLine(2, data, dictionary, errorFree);
    if (!navaid) return makeError(navaid.error());
    content.navaidLine = std::move(*navaid);
    const auto rowLayout = layoutOf(dictionary, 3);
    if (!rowLayout) return makeError(rowLayout.error());
    auto rows = rowLines(data, *rowLayout);
    if (!rows) return makeError(rows.error());
    content.rfSourceLines = std::move(*rows);
    auto options = pageLine(4, data, dictionary, errorFree);
    if (!options) return makeError(options.error());
    content.optionsLine = std::move(*options);
    auto casePage = pageLine(1, data, dictionary, errorFree);
    if (!casePage) return makeError(casePage.error());
    content.caseLine = std::move(*casePage);
    content.optionTexts = optionTexts(data, dictionary);
    return content;
}

}  // namespace

Expected<CaseData> ReadCaseLines(const std::vector<std::string>& lines, const FieldDictionary& dictionary) {
    if (lines.empty() || crv::formats::GetFileVersion(lines[0]) != 2)
        return makeError("The file is not a case data file of the current layout: line 1 is not \"" +
                         std::string(crv::formats::kVersionText) + "\".");
    CaseData d;
    if (lines.size() < 2) return makeError("The file ends before the navaid line (line 2).");
    const auto navaid = layoutOf(dictionary, 2);
    const auto rowFields = layoutOf(dictionary, 3);
    const auto options = layoutOf(dictionary, 4);
    const auto casePage = layoutOf(dictionary, 1);
    for (const auto* layout : {&navaid, &rowFields, &options, &casePage})
        if (!*layout) return makeError(layout->error());
    auto nav = splitLine(lines[1], 1, *navaid, false, d.replacedCodes);
    if (!nav) return makeError(nav.error());
    d.navaidPage = std::move(*nav);
    d.checkedMark = crv::formats::hasCheckedMark(lines[1]);

    std::size_t i = 2;
    for (;; ++i) {
        if (i >= lines.size())
            return makeError("The file ends in " + lineRef(i - 1) +
                             " before the terminator line \" $$$$\" of the RF sources.");
        if (crv::formats::isRfSourceTerminator(lines[i])) break;
        auto row = splitLine(lines[i], i, *rowFields, true, d.replacedCodes);
        if (!row) return makeError(row.error());
        d.rows.push_back(std::move(*row));
    }
    if (++i >= lines.size()) return makeError("The file ends in " + lineRef(i - 1) + " before the options line.");
    auto opts = splitLine(lines[i], i, *options, false, d.replacedCodes);
    if (!opts) return makeError(opts.error());
    d.optionsPage = std::move(*opts);
    if (++i >= lines.size()) return makeError("The file ends in " + lineRef(i - 1) + " before the case line.");
    auto cs = splitLine(lines[i], i, *casePage, false, d.replacedCodes);
    if (!cs) return makeError(cs.error());
    d.casePage = std::move(*cs);
    return d;
}

Expected<CaseData> LoadDataFile(const std::string& path, const FieldDictionary& dictionary) {
    auto file = crv::formats::readCaseFile(path);
    if (!file) return makeError(file.error());
    if (file->version == 2) {
        auto data = ReadCaseLines(*file->lines, dictionary);
        if (!data) return makeError(path + ": " + data.error());
        return data;
    }
    // An earlier layout, converted in memory as it was read: a file that does
    // not convert, or whose conversion does not read, is not a case and is
    // left exactly as it was. One that does is rewritten from that reading.
    if (!file->lines) return makeError(path + " is not a case data file: " + file->lines.error());
    auto data = ReadCaseLines(*file->lines, dictionary);
    if (!data) return makeError(path + " is not a case data file: " + data.error());
    if (auto done = crv::common::UpgradeDataFile(path, *file); !done) return makeError(done.error());
    return data;
}

Expected<void> writeCaseData(const std::string& path, const CaseData& data, const FieldDictionary& dictionary,
                             bool errorFree) {
    auto content = caseFileContent(data, dictionary, errorFree);
    if (!content) return makeError(content.error());
    auto written = crv::formats::writeCaseFile(path, *content);
    if (!written) return makeError("Could not save " + path + ": " + written.error());
    return {};
}

}  // namespace crv::editors
