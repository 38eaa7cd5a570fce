/*
 * Turns an anchor into a drawing origin: align/3 and align%3 count half-widths and half-heights to
 * shift back, so align 4 moves by -cx/2 and -cy/2. The shift is then rotated by the angle.
 */
#include "crv/common/drawing/text_layout.h"

#include "crv/common/drawing/primitives.h"

#include <cmath>

namespace crv::common {

TextOrigin textOrigin(double px, double py, int align, double angleDeg, double cx, double cy) {
    const double dx = -(align / 3) * cx / 2.0;
    const double dy = -(align % 3) * cy / 2.0;
    if (angleDeg == 0.0) return {px + dx, py + dy};
    const double c = std::cos(angleDeg * kDegToRad);
    const double s = std::sin(angleDeg * kDegToRad);
    return {px + dx * c + dy * s, py - dx * s + dy * c};
}

}  // namespace crv::common
