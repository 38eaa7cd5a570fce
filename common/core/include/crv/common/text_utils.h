#pragma once
// Text helpers of both programs: folder-path endings, shortened paths and
// letter case. (The fixed number fields and the field splitting of the data
// files are the formats layer's, crv/formats/numbers.h.) Folders end in "/"; the
// names AddBackslash and RemoveBackslash are kept so one search finds the
// helper wherever the programs use it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "crv/platform/numbers.h"

namespace crv::common {

// 1-based position of the last occurrence of `search`; 0 when there is none or
// `search` is empty.
int LastPos(std::string_view text, std::string_view search);

// Folder endings: AddBackslash appends "/" unless the path already ends in one
// ("" gives "/"); RemoveBackslash drops one trailing "/".
std::string AddBackslash(std::string_view path);
std::string RemoveBackslash(std::string_view path);

// The width of a text as the window measures it (twips, pixels: any unit).
using TextMeasure = std::function<double(std::string_view)>;

// A path that fits `maxWidth`: unchanged when it fits; else the folder part is
// cut and "..." put before the last "/" and the name, keeping as much of the
// start as fits; when even that does not fit, the text is cut at the end and
// "..." appended. A cut never splits a character of a name (a well-formed
// UTF-8 sequence), which would show as a stray mark.
std::string ShortenPath(const TextMeasure& measure, std::string_view path, double maxWidth);

// The parts of TEXT between each DELIMITER, empty ones included: "a||b" gives
// "a", "", "b" and "" one empty part.
std::vector<std::string_view> splitAt(std::string_view text, char delimiter);
// The names of a list of files joined by "|" (the file browser's choice of
// several, the lists the viewers are given): an empty name is no file, so
// leading, doubled and trailing separators are skipped.
std::vector<std::string> splitFileList(std::string_view list);

// Letter case aside (ASCII), as file names are compared when reading: the
// platform's helpers, shared with the formats layer.
using crv::platform::containsNoCase;
using crv::platform::equalsNoCase;
using crv::platform::upperAscii;
bool startsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace crv::common
