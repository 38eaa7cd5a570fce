#pragma once
// The edit mask of a position box, the programs' own. The position texts
// and their reading are the formats layer's (crv/formats/lat_lon.h: the files
// and the screens share them).
#include <string>

namespace crv::common {

// The masked-edit mask of a position box: the hemisphere letter, a blank and
// the format's digit places; a latitude ("N"/"S") has two degree digits.
std::string LatLonMask(char hemisphere, int fmt);

}  // namespace crv::common
