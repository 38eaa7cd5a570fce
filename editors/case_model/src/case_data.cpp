// Case data file reading and writing.
#include "crv/editors/case_data.h"

#include <cmath>
#include <span>

#include "crv/common/data_file_read.h"
#include "crv/common/data_file_upgrade.h"
#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"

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
};

Expected<PageLayout> layoutOf(const FieldDictionary& dictionary, int page) {
    PageLayout layout{fieldsOf(dictionary, page), unitColumns(page)};
    bool same = layout.records.size() == layout.columns.size();
    for (std::size_t i = 0; same && i < layout.records.size(); ++i)
        same = layout.records[i].width == layout.columns[i].width();
    if (!same)
        return makeError("The field dictionary does not lay out page " + std::to_string(page) +
                         " as the case data file holds it.");
    return layout;
}

// Splits one page line into its field texts. A page list code outside the
// field's range takes the field default and is noted in replaced. RF-row list
// codes stay as read: their ranges grow with the pattern files of the User
// folder, and the row range check flags them.
Expected<std::vector<std::string>> splitLine(const std::string& line, std::size_t lineIndex, const PageLayout& layout,
                                             bool rowCells, std::vector<std::string>& replaced) {
    std::vector<std::string> values;
    std::string previous;
    for (std::size_t k = 0; k < layout.records.size(); ++k) {
        const FieldRecord& r = layout.records[k];
        const crv::formats::Columns at = layout.columns[k];
        // The blank before each field keeps the columns apart: a character
        // there means the value before it overflowed, and reading on would
        // take the wrong digits (1000 in three columns reads as 100).
        const auto blank = static_cast<std::size_t>(at.first - 1);  // its column, 1-based
        if (k > 0 && blank <= line.size() && line[blank - 1] != ' ')
            return makeError("In " + lineRef(lineIndex) + " the value of \"" + previous + "\" runs past its columns.");
        std::string piece(crv::formats::textAt(line, at));
        previous = r.label;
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

std::string rightJustify(const std::string& s, int width) {
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(width - s.size(), ' ') + s;
}

// Control characters would break the line layout: they become blanks.
std::string blankControls(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

Expected<std::string> renderField(const FieldRecord& r, const std::string& value, const std::string& where) {
    std::string s;
    switch (r.type) {
        case FieldType::Text:
        case FieldType::UpperText:
        case FieldType::UpperTextNotBlank:
        case FieldType::Date: return crv::formats::leftSet(crv::platform::trimmedBlanks(blankControls(value)), r.width);
        case FieldType::Position: {
            const bool latitude = r.width < 10;
            s = crv::formats::FormatLatLon(crv::formats::ParseLatLon(crv::platform::trimmedBlanks(value)),
                                           latitude ? 1 : 2, 0);
            break;
        }
        case FieldType::List:
        case FieldType::CheckBox: s = crv::formats::formatDecimal(crv::formats::Val(value), 0); break;
        default: s = crv::formats::formatDecimal(crv::formats::Val(value), r.decimals); break;
    }
    if (s.size() > static_cast<std::size_t>(r.width))
        return makeError("The value \"" + crv::platform::trimmedBlanks(value) + "\" of \"" + r.label + "\"" + where +
                         " does not fit its " + std::to_string(r.width) + " columns.");
    return rightJustify(s, r.width);
}

// One page line: each field's text at its columns, a blank before each.
Expected<std::string> renderLine(const PageLayout& layout, const std::vector<std::string>& values,
                                 const std::string& where) {
    const auto& recs = layout.records;
    if (values.size() != recs.size())
        return makeError("The case holds " + std::to_string(values.size()) + " values" + where + " where " +
                         std::to_string(recs.size()) + " fields are defined.");
    std::string line;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        auto f = renderField(recs[i], values[i], where);
        if (!f) return makeError(f.error());
        line.resize(static_cast<std::size_t>(layout.columns[i].first - 1), ' ');
        line += *f;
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

// The option-text lines: one per list field of pages 2 and 4, hidden ones too.
std::vector<std::string> optionTextLines(const CaseData& d, const FieldDictionary& dictionary) {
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
            out.push_back(valid ? " " + texts[pos] : " ");
        }
    }
    return out;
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
    namespace nl = crv::formats::navaid_line;
    const std::size_t markAt = nl::kCheckedMarkColumn - 1;
    d.checkedMark = lines[1].size() > markAt && lines[1][markAt] == nl::kCheckedMark;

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
    auto lines = crv::common::readFileLines(path, crv::common::kCaseFileMaxBytes);
    if (!lines) return makeError(lines.error());
    const int version = lines->empty() ? -1 : crv::formats::GetFileVersion(lines->front());
    if (version != 2) {
        // Convert in memory first: a file that does not convert is not a case
        // and is left exactly as it was.
        auto converted = crv::formats::upgradeCaseLines(*lines, version);
        if (!converted) return makeError(path + " is not a case data file: " + converted.error());
        auto upgraded = ReadCaseLines(*converted, dictionary);
        if (!upgraded) return makeError(path + " is not a case data file: " + upgraded.error());
        auto done = crv::common::UpgradeDataFile(path, version);
        if (!done) return makeError(done.error());
        lines = crv::common::readFileLines(path, crv::common::kCaseFileMaxBytes);
        if (!lines) return makeError(lines.error());
    }
    auto data = ReadCaseLines(*lines, dictionary);
    if (!data) return makeError(path + ": " + data.error());
    return data;
}

Expected<std::vector<std::string>> WritePage(int page, const CaseData& data, const FieldDictionary& dictionary,
                                             bool errorFree) {
    if (page < 1 || page > 4) return makeError("There is no page " + std::to_string(page) + ".");
    const auto layout = layoutOf(dictionary, page);
    if (!layout) return makeError(layout.error());
    std::vector<std::string> out;
    if (page == 3) {
        for (std::size_t r = 0; r < data.rows.size(); ++r) {
            const std::string where = " in RF-source row " + std::to_string(r + 1);
            if (!data.rows[r].empty() && crv::platform::trimmedBlanks(data.rows[r][0]).rfind("$$$$", 0) == 0)
                return makeError("The call letters \"" + crv::platform::trimmedBlanks(data.rows[r][0]) + "\"" + where +
                                 " begin with \"$$$$\", which ends the RF-source lines.");
            auto line = renderLine(*layout, data.rows[r], where);
            if (!line) return makeError(line.error());
            out.push_back(std::move(*line));
        }
        out.push_back(crv::formats::kRfSourceTerminator);
        return out;
    }
    const auto* values = pageValues(page, data);
    auto line = renderLine(*layout, *values, " on page " + std::to_string(page));
    if (!line) return makeError(line.error());
    if (page == 2 && errorFree) *line += std::string(" ") + crv::formats::navaid_line::kCheckedMark;
    out.push_back(std::move(*line));
    return out;
}

Expected<std::vector<std::string>> CaseFileLines(const CaseData& data, const FieldDictionary& dictionary,
                                                 bool errorFree) {
    std::vector<std::string> lines{crv::formats::kVersionText};
    for (int page : {2, 3, 4, 1}) {
        auto part = WritePage(page, data, dictionary, errorFree);
        if (!part) return makeError(part.error());
        lines.insert(lines.end(), part->begin(), part->end());
    }
    const auto texts = optionTextLines(data, dictionary);
    lines.insert(lines.end(), texts.begin(), texts.end());
    return lines;
}

Expected<void> SaveDataFile(const std::string& path, const CaseData& data, const FieldDictionary& dictionary,
                            bool errorFree) {
    auto lines = CaseFileLines(data, dictionary, errorFree);
    if (!lines) return makeError(lines.error());
    auto written = crv::platform::writeTextLinesAtomic(path, *lines);
    if (!written) return makeError("Could not save " + path + ": " + written.error());
    return {};
}

}  // namespace crv::editors
