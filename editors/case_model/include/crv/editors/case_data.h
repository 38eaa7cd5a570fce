#pragma once
// Reading and writing the case data file: the version line, the navaid line,
// the RF-source lines up to " $$$$", the options line, the case line and the
// option-text lines the engine prints in its report. Each line is cut at the
// case file unit's columns (crv/formats/case_file.h); the field dictionary
// gives each field its label, type, range and width, which must match.
#include <string>
#include <vector>

#include "crv/editors/field_dictionary.h"
#include "crv/platform/expected.h"

namespace crv::editors {

// One case as held between the file and the editor. Each page holds one text
// per non-gap field of the page, in dictionary order:
//  text/date: the trimmed text; integer/real: the number's text; position:
//  the file's degrees-minutes-seconds piece; list and check box: the code.
// RF rows keep their pieces untrimmed (the table shows them that way).
struct CaseData {
    std::vector<std::string> casePage;           // page 1
    std::vector<std::string> navaidPage;         // page 2
    std::vector<std::vector<std::string>> rows;  // page 3
    std::vector<std::string> optionsPage;        // page 4
    bool checkedMark = false;                    // the navaid line carried the mark
    // List values the file held outside the running edition's range, replaced
    // by the field default: "label: code" each, for the editor to tell the user.
    std::vector<std::string> replacedCodes;
};

// Parses the lines of a current-layout file (line 1 the version line). All
// or nothing: a failure names the line and leaves no partial result.
crv::platform::Expected<CaseData> ReadCaseLines(const std::vector<std::string>& lines,
                                                const FieldDictionary& dictionary);

// Reads a case file, bringing an older layout to the current one first. A
// file that is not a case data file is refused and left as it was.
crv::platform::Expected<CaseData> LoadDataFile(const std::string& path, const FieldDictionary& dictionary);

// Writes the file with the case file unit's writer (writeCaseFile:
// Windows-1252 bytes as held, CR LF) through a temporary file in the same
// folder renamed over the target, keeping its permissions. A failure leaves
// the old file whole and is returned, never success.
crv::platform::Expected<void> writeCaseData(const std::string& path, const CaseData& data,
                                            const FieldDictionary& dictionary, bool errorFree);

}  // namespace crv::editors
