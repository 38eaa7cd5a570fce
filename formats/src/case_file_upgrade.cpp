/*
 * Tells a case data file's layout version from its first line and converts the lines of layouts
 * -1, 0 and 1 to the current layout. It also writes a numbered backup of the original bytes before
 * rewriting the file. GetFileVersion gives the version that readCaseFile passes to
 * upgradeCaseLines, and upgradeCaseFile writes the result only after the backup is saved.
 */
#include "crv/formats/case_file_upgrade.h"

#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"
#include "crv/platform/paths.h"
#include "crv/platform/text_file.h"

namespace crv::formats {

using crv::platform::Expected;
using crv::platform::makeError;

namespace {

// Columns first..last (1-based) of a line, blank-padded where the line is
// shorter: the layouts are fixed columns, and a line whose trailing blanks
// were trimmed must not shift the fields behind it.
std::string cols(std::string_view line, int first, int last) {
    return leftSet(textAt(line, {first, last}), static_cast<std::size_t>(last - first + 1));
}

// Replaces columns first..last by `text`, padding the line when needed.
void putCols(std::string& line, int first, int last, const std::string& text) {
    if (line.size() < static_cast<std::size_t>(last)) line.resize(static_cast<std::size_t>(last), ' ');
    line.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1), text);
}

// The RF sources of the layouts 0 and 1 end at a line whose columns 2-5 hold
// the mark.
constexpr std::string_view kOlderEndMark = "$$$$";
constexpr Columns kOlderEndMarkColumns{2, 5};
bool isOlderRfSourceEnd(std::string_view line) { return textAt(line, kOlderEndMarkColumns) == kOlderEndMark; }

// Index of the terminator line at or after `from`, or lines.size().
std::size_t findTerminator(const std::vector<std::string>& lines, std::size_t from, bool (*isEnd)(std::string_view)) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (isEnd(lines[i])) return i;
    return lines.size();
}

// Writes a value into a field width wide with zero decimals, through FormatField.
std::string field(double value, int width) { return FormatField(value, width, 0); }

}  // namespace

// Matches the version text regardless of letter case, and returns -1 when it is absent. The number
// after the last dot picks the layout: "5.0.6" gives 2, "5.0.1" gives 1 and "5.0.0" gives 0.
int GetFileVersion(std::string_view firstLine) {
    const std::string line(crv::platform::trimBlanks(firstLine));
    const auto at = crv::platform::upperAscii(line).find("CRV VERSION");
    if (at == std::string::npos) return -1;
    // The layout is told by the last number of the version: "5.0.6" is current.
    const std::string version(crv::platform::trimBlanks(std::string_view(line).substr(at + 11)));
    const auto dot = version.rfind('.');
    const double last = Val(dot == std::string::npos ? version : version.substr(dot + 1));
    const double rounded = roundHalfEven(last);
    if (rounded >= 2) return 2;
    if (rounded <= 0) return 0;
    return 1;
}

// Compares the first line, padded to 20 characters, with the earliest run version and the current
// version as plain strings. The test is case-sensitive, unlike GetFileVersion.
bool isRunVersion(std::string_view firstLine) {
    constexpr std::size_t kField = 20;
    const std::string version = leftSet(firstLine, kField);
    return version >= leftSet(kEarliestRunVersionText, kField) && version <= leftSet(kVersionText, kField);
}

bool isOldestRfSourceEnd(std::string_view line) {
    return textAt(line, oldest_rf_source_line::endMark) == oldest_rf_source_line::kEndMark;
}

Expected<std::vector<std::string>> upgradeCaseLines(const std::vector<std::string>& lines, int version) {
    // Layout 2 is rejected here; readCaseFile keeps those lines as they are.
    if (version < -1 || version > 1)
        return makeError("Unknown case data file version " + std::to_string(version) + ".");
    const bool oldest = version == -1;
    const std::string mark(oldest ? oldest_rf_source_line::kEndMark : kOlderEndMark);
    const std::size_t navaidIndex = oldest ? 0 : 1;
    // These checks ensure that the navaid line, the terminator, the options line and the case line
    // all exist before any of them is indexed.
    if (lines.size() <= navaidIndex) return makeError("The case data file has no navaid line.");
    const std::size_t terminator =
        findTerminator(lines, navaidIndex + 1, oldest ? isOldestRfSourceEnd : isOlderRfSourceEnd);
    if (terminator >= lines.size())
        return makeError("The case data file has no end line \"" + mark + "\" after its RF sources.");
    if (terminator + 1 >= lines.size()) return makeError("The case data file has no options line.");
    if (terminator + 2 >= lines.size()) return makeError("The case data file has no case line.");

    std::vector<std::string> out;
    out.emplace_back(kVersionText);

    // Navaid line.
    std::string navaid = lines[navaidIndex];
    std::string kept;  // oldest layout: columns 71-73 move to the case line
    if (oldest) {
        const std::string& old = lines[navaidIndex];
        // The oldest navaid line is rebuilt column by column. The frequency is reformatted to 8
        // columns with 3 decimals, and columns 57-60 move ahead of 51-56.
        navaid = cols(old, 1, 4) + cols(old, 6, 9) + FormatField(Val(cols(old, 11, 17)), 8, 3) + cols(old, 18, 50) +
                 cols(old, 57, 60) + cols(old, 51, 56) + cols(old, 61, 70);
        kept = cols(old, 71, 73);
    }
    if (version <= 0) {
        // Codes in columns 55-56 are renumbered. An oldest-layout 29 first becomes 30 and then 32,
        // while a layout-0 31 becomes 33 and a 33 becomes 36.
        double a = Val(cols(navaid, 55, 56));
        if (oldest && a >= 29) a += 1;
        if (a >= 33)
            a += 3;
        else if (a >= 30)
            a += 2;
        putCols(navaid, 55, 56, field(a, 2));
    }
    double s = Val(cols(navaid, 58, 59));
    // For every layout upgraded, a 9 becomes 8. In layout 0, a 4 becomes 5, and an 8 becomes 9 and
    // then goes back to 8.
    if (version <= 0 && s >= 4) s += 1;
    if (s == 9) s = 8;
    putCols(navaid, 58, 59, field(s, 2));
    out.push_back(navaid);

    // RF-source lines.
    for (std::size_t i = navaidIndex + 1; i < terminator; ++i) {
        const std::string& old = lines[i];
        std::string line = old;
        if (oldest) {
            // The oldest RF-source line is rebuilt: the frequency is reformatted to 10 columns
            // with 3 decimals, the value in columns 40-44 to 9 columns with 4 decimals, and a 0 is
            // appended in the last field.
            line = cols(old, 5, 10) + FormatField(Val(textAt(old, oldest_rf_source_line::frequency)), 10, 3) +
                   cols(old, 18, 38) + FormatField(Val(cols(old, 40, 44)), 9, 4) + cols(old, 45, 67) + "     0";
            const std::string element = cols(line, 54, 55);
            // Element codes 56, 57 and 58 rotate as 57 to 56, 58 to 57 and 56 to 58. The
            // else-chain changes each line at most once.
            if (element == "57")
                putCols(line, 54, 55, "56");
            else if (element == "58")
                putCols(line, 54, 55, "57");
            else if (element == "56")
                putCols(line, 54, 55, "58");
        } else if (version == 0) {
            // Layout 0 gets two blanks after column 6, which moves every later column two to the
            // right.
            line = cols(old, 1, 6) + "  " + std::string(textAt(old, columnsFrom(7)));
        }
        out.push_back(line);
    }
    // The terminator is always written in its current form, whatever end mark the old file used.
    out.emplace_back(" $$$$");

    // Options line.
    const std::string& oldOptions = lines[terminator + 1];
    std::string options = oldOptions;
    if (oldest) {
        options = cols(oldOptions, 1, 4) + cols(oldOptions, 14, 15) + cols(oldOptions, 29, 38) +
                  cols(oldOptions, 16, 17) + cols(oldOptions, 4, 13) + cols(oldOptions, 20, 28) +
                  field(2 - Val(cols(oldOptions, 19, 19)), 3) + field(2 - Val(cols(oldOptions, 40, 40)), 3);
        const std::string code = cols(options, 17, 18);
        if (code == " 3")
            putCols(options, 17, 18, " 1");
        else if (code == " 4")
            putCols(options, 17, 18, " 3");
    }
    // For every upgraded layout, a 0 in columns 2-3 becomes 1, and each code above 2 at columns 8,
    // 11 and 14 drops by one, so 3 becomes 2.
    if (cols(options, 2, 3) == " 0") putCols(options, 2, 3, " 1");
    for (int first : {8, 11, 14}) {
        const double code = Val(cols(options, first, first + 1));
        if (code > 2) putCols(options, first, first + 1, field(code - 1, 2));
    }
    out.push_back(options);

    // Case line.
    const std::string& caseLine = lines[terminator + 2];
    // The three columns kept from the oldest navaid line are appended after column 51 of the case
    // line.
    out.push_back(oldest ? cols(caseLine, 1, 51) + kept : caseLine);

    // Option-text lines: the oldest layout held them in another order and
    // carried two the current layout does not have.
    std::vector<std::string> rest(lines.begin() + static_cast<long>(terminator) + 3, lines.end());
    if (!oldest) {
        out.insert(out.end(), rest.begin(), rest.end());
    } else {
        // From the oldest layout, texts 1-4 and 7-9 are kept in order, texts 6 and 10 onward are
        // dropped, and text 5 goes last. Ten texts come out as 1, 2, 3, 4, 7, 8, 9, 5.
        for (std::size_t n = 1; n <= rest.size(); ++n) {
            if (n == 5 || n == 6 || n >= 10) continue;
            out.push_back(rest[n - 1]);
        }
        if (rest.size() >= 5) out.push_back(rest[4]);
    }
    return out;
}

// "dir/case.dat" gives "dir/case_old.dat" for n of 1 and "dir/case_old3.dat" for n of 3. Only the
// name part is searched for a dot, so a dotted folder does not move the suffix, and a name with no
// dot gets the suffix at its end.
std::string backupName(std::string_view path, int n) {
    const std::string suffix = n > 1 ? "_old" + std::to_string(n) : "_old";
    const auto [folder, name] = crv::platform::splitPath(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return std::string(path) + suffix;
    return folder + name.substr(0, dot) + suffix + name.substr(dot);
}

Expected<void> upgradeCaseFile(const std::string& path, const CaseFile& file,
                               const std::function<bool(const std::string&)>& taken) {
    if (file.version == 2) return {};
    if (!file.lines) return makeError(path + ": " + file.lines.error());

    std::string backup = backupName(path);
    // The caller's taken predicate is tried on "_old", then "_old2" up to "_old99". If all are
    // taken, the upgrade stops before anything is written.
    for (int n = 2; taken(backup); ++n) {
        if (n > 99) return makeError("No free backup name beside " + path + ".");
        backup = backupName(path, n);
    }
    // The backup is exactly the bytes the lines were converted from.
    if (auto saved = crv::platform::writeFileAtomic(backup, file.bytes); !saved) return saved;
    return writeCaseFile(path, *file.lines);
}

}  // namespace crv::formats
