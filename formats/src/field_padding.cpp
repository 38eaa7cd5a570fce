/*
 * Returns a copy of a field with trailing kFieldPadding characters removed.
 */
#include "crv/formats/field_padding.h"

#include "crv/platform/numbers.h"

namespace crv::formats {

std::string withoutPadding(std::string_view field) {
    return std::string(crv::platform::trimRight(field, kFieldPadding));
}

}  // namespace crv::formats
