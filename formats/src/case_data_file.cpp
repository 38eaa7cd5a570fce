/*
 * Reads a case data file into its raw bytes, its lines as read, the layout version told by its
 * first line and the lines upgraded to the current layout. It also writes a case file, either from
 * parsed content or from ready lines, and lists the RF-source stations. readCaseFile keeps both
 * sets of lines, so caseStations can read the old layout while writes see only the current one.
 */
#include "crv/formats/case_data_file.h"

#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/formats/file_lines.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"

namespace crv::formats {

using crv::platform::Expected;
using crv::platform::makeError;

Expected<CaseFile> readCaseFile(const std::string& path) {
    auto bytes = crv::platform::readRegularFile(path, kCaseFileMaxBytes);
    if (!bytes) return makeError(bytes.error());
    CaseFile file;
    file.bytes = std::move(*bytes);
    file.linesAsRead = splitLines(file.bytes);
    const auto& lines = file.linesAsRead;
    file.version = lines.empty() ? -1 : GetFileVersion(lines.front());
    const std::size_t navaid = file.version == -1 ? 0 : 1;
    file.checked = navaid < lines.size() && hasCheckedMark(lines[navaid]);
    // Only layout 2 is kept as read; any other version goes through upgradeCaseLines, so
    // file.lines may hold an error instead of lines.
    if (file.version == 2)
        file.lines = lines;
    else
        file.lines = upgradeCaseLines(lines, file.version);
    return file;
}

std::vector<std::string> caseFileLines(const CaseFileContent& content) {
    std::vector<std::string> lines;
    lines.reserve(content.rfSourceLines.size() + content.optionTexts.size() + 5);
    lines.emplace_back(kVersionText);
    lines.push_back(content.navaidLine);
    lines.insert(lines.end(), content.rfSourceLines.begin(), content.rfSourceLines.end());
    lines.emplace_back(kRfSourceTerminator);
    lines.push_back(content.optionsLine);
    lines.push_back(content.caseLine);
    for (const auto& text : content.optionTexts) lines.push_back(optionTextLine(text));
    return lines;
}

Expected<void> writeCaseFile(const std::string& path, const CaseFileContent& content) {
    return writeCaseFile(path, caseFileLines(content));
}

Expected<void> writeCaseFile(const std::string& path, const std::vector<std::string>& lines) {
    return crv::platform::writeTextLinesAtomic(path, lines);
}

std::optional<std::vector<CaseStation>> caseStations(const CaseFile& file) {
    const auto& lines = file.linesAsRead;
    const bool oldest = file.version == -1;
    const std::size_t first = oldest ? 1 : 2;  // the line after the navaid line
    // No list comes back only when the file ends before the first RF-source line; a file with no
    // terminator is read to its last line. The oldest layout is read with its own columns and end
    // mark, and every other version with the current RF-source columns.
    if (lines.size() < first) return std::nullopt;
    std::vector<CaseStation> stations;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (oldest ? isOldestRfSourceEnd(line) : isRfSourceTerminator(line)) break;
        if (oldest)
            stations.push_back({std::string(textAt(line, oldest_rf_source_line::callSign)),
                                Val(textAt(line, oldest_rf_source_line::frequency))});
        else
            stations.push_back({std::string(crv::platform::trimBlanks(textAt(line, rf_source_line::callSign))),
                                Val(textAt(line, rf_source_line::frequency))});
    }
    return stations;
}

}  // namespace crv::formats
