// The edit mask of the programs' position boxes.
#include "crv/common/lat_lon_mask.h"

#include "crv/common/text_utils.h"
#include "crv/formats/lat_lon.h"

namespace crv::common {

using crv::formats::kDegreeText;

// Example: hemisphere 'N', fmt 1 gives "N ##", then the degree text, then " ##' ##\"".
std::string LatLonMask(char hemisphere, int fmt) {
    std::string mask;
    // fmt 1 is degrees, minutes and seconds, fmt 2 decimal degrees, and any other value degrees
    // and decimal minutes.
    if (fmt == 1)
        mask = std::string("###") + kDegreeText + " ##' ##\"";
    else if (fmt == 2)
        mask = std::string("###.####") + kDegreeText;
    else
        mask = std::string("###") + kDegreeText + " ##.##'";
    const char h = upperAscii(hemisphere);
    // 'N' or 'S', in either case, drops one '#' to leave two degree digits, while any other letter
    // keeps three.
    if (h == 'N' || h == 'S') mask.erase(0, 1);
    return std::string(1, hemisphere) + " " + mask;
}

}  // namespace crv::common
