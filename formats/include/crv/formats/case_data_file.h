#pragma once
// The case data file as a whole: read once, by every side that opens a case
// (the case data editor, a run, the file browser), and written once. The
// reading gives what each of them asks of the file: the layout it is in, its
// lines in the current layout (an earlier layout converted in memory, the
// file untouched), whether it was checked, and its stations as a run numbers
// them in its result names.
#include <optional>
#include <string>
#include <vector>

#include "crv/platform/expected.h"

namespace crv::formats {

struct CaseFile {
    // The file exactly as read: the backup an upgrade keeps of it.
    std::string bytes;
    // Its lines as they stand (CR LF or LF).
    std::vector<std::string> linesAsRead;
    // The layout they are in (GetFileVersion of line 1): -1 the oldest, 0
    // and 1 the older ones, 2 the current one.
    int version = -1;
    // The navaid line (line 1 of the oldest layout, line 2 of the others)
    // ends in the checked mark.
    bool checked = false;
    // The lines in the current layout: as read for version 2, converted for
    // an earlier one; or why they do not convert (then the file is no case
    // data file, although it may still show its stations and mark).
    crv::platform::Expected<std::vector<std::string>> lines = std::vector<std::string>{};
};

// Reads a regular file of at most kCaseFileMaxBytes whole. Errors name the
// path: "Could not open PATH: ..." or "Could not read PATH: ...". A file
// whose lines do not convert is read all the same (see CaseFile::lines).
crv::platform::Expected<CaseFile> readCaseFile(const std::string& path);

// A case file in the current layout, as its writers hold it: each line
// rendered by case_file.h's writers. The version line, the terminator and
// the order of the lines are the file's, put together here.
struct CaseFileContent {
    std::string navaidLine;
    std::vector<std::string> rfSourceLines;  // in the table's order
    std::string optionsLine;
    std::string caseLine;
    // The texts of the option-text lines the engine prints in its report,
    // each written after a blank; a new case file of the search workflow has
    // none until the editor first saves it.
    std::vector<std::string> optionTexts;
};

// The whole file's lines, without their ends: the version line, the navaid
// line, the RF-source lines, the terminator " $$$$", the options line, the
// case line and the option-text lines. A writer that must write the file
// together with others (the new case file and its search files) writes
// these; every other writes with writeCaseFile.
std::vector<std::string> caseFileLines(const CaseFileContent& content);

// Writes a whole case file in the current layout, each line ended in CR LF,
// through a temporary file in the same folder renamed over the target (its
// permissions kept), so the file is either the old one or the whole new one.
// Errors name the file.
crv::platform::Expected<void> writeCaseFile(const std::string& path, const CaseFileContent& content);
// The same for the lines of a file already in the current layout: an
// earlier layout converted as readCaseFile converts it (CaseFile::lines).
crv::platform::Expected<void> writeCaseFile(const std::string& path, const std::vector<std::string>& lines);

// One RF source as the run's result names number it.
struct CaseStation {
    std::string callSign;
    double frequencyMHz = 0;
};

// The RF sources of the file in the order of their lines, the ignored ones
// too, as a run numbers them (from 1) in the names of its plot files; read in
// the layout the file is in: the oldest layout's call sign as its four
// columns stand, up to its end line "999"; any other's without blanks, up to
// the terminator a run stops at. A file that ends before its end line gives
// the stations it has. nullopt when the file has no navaid line.
std::optional<std::vector<CaseStation>> caseStations(const CaseFile& file);

}  // namespace crv::formats
