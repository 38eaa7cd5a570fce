#pragma once
// Case data files of earlier layouts brought to the current one, in memory,
// before they are edited or run, and on disk beside a backup of the file as
// it was.
//
// File versions: -1 the oldest layout (no version line; the navaid line comes
// first and the RF-source lines end at "999"), 0 and 1 the older layouts with
// a version line "CRV Version x.y.0" / "x.y.1", 2 the current layout
// (kVersionText).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "crv/formats/case_data_file.h"
#include "crv/formats/columns.h"
#include "crv/formats/version.h"
#include "crv/platform/expected.h"

namespace crv::formats {

// The version of a file from its first line: -1 when the line is not a version
// line; otherwise the last number of the version after "CRV Version" (trailing
// blanks and a stray CR do not count), capped at 2.
int GetFileVersion(std::string_view firstLine);

// True when a run reads the file as it stands: its first line lies between
// kEarliestRunVersionText and kVersionText, compared as 20-character fields
// padded with blanks, byte by byte. An older file is upgraded first.
bool isRunVersion(std::string_view firstLine);

// The RF-source lines of the oldest layout, which the navaid line precedes
// with no version line: the call sign and the frequency stand further right
// than today, and the lines end at one whose columns 2-4 are "999".
namespace oldest_rf_source_line {
inline constexpr Columns callSign{6, 9};
inline constexpr Columns frequency{11, 17};
inline constexpr Columns endMark{2, 4};
inline constexpr const char* kEndMark = "999";
}  // namespace oldest_rf_source_line
bool isOldestRfSourceEnd(std::string_view line);

// The file brought to the current layout. Fails, naming the reason, when the
// lines lack the RF-source terminator, the options line or the case line of
// their layout; such a file is not a case data file.
crv::platform::Expected<std::vector<std::string>> upgradeCaseLines(const std::vector<std::string>& lines, int version);

// The name the file as it was is kept under when it is upgraded on disk:
// "_old" before the extension of the file name ("case_old.dat"), or appended
// when the name has none; `n` from 2 on gives "_old2", "_old3", ...
std::string backupName(std::string_view path, int n = 1);

// Rewrites the case data file `path`, as `file` read it, in the current
// layout (file.lines) and keeps the bytes it read beside it. Nothing is
// written unless the whole file converted. A backup already there may be
// the only copy of an older original, so it stays: the new one takes the
// first of backupName(path, 1..99) that `taken` says is free (the programs
// ask their own lookup, which ignores letter case), and with none free
// nothing is written. The file itself is replaced atomically, so it is
// either the old file or the whole new one. A file of the current layout
// (version 2) is left alone.
crv::platform::Expected<void> upgradeCaseFile(const std::string& path, const CaseFile& file,
                                              const std::function<bool(const std::string&)>& taken);

}  // namespace crv::formats
