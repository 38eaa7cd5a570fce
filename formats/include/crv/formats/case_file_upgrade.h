#pragma once
// Case data files of earlier layouts brought to the current one, in memory,
// before they are edited or run.
//
// File versions: -1 the oldest layout (no version line; the navaid line comes
// first and the RF-source lines end at "999"), 0 and 1 the older layouts with
// a version line "CRV Version x.y.0" / "x.y.1", 2 the current layout
// (kVersionText).
#include <string>
#include <string_view>
#include <vector>

#include "crv/formats/version.h"
#include "crv/platform/expected.h"

namespace crv::formats {

// The version of a file from its first line: -1 when the line is not a version
// line; otherwise the last number of the version after "CRV Version" (trailing
// blanks and a stray CR do not count), capped at 2.
int GetFileVersion(std::string_view firstLine);

// The file brought to the current layout. Fails, naming the reason, when the
// lines lack the RF-source terminator, the options line or the case line of
// their layout; such a file is not a case data file.
crv::platform::Expected<std::vector<std::string>> upgradeCaseLines(const std::vector<std::string>& lines, int version);

}  // namespace crv::formats
