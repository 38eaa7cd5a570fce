#include "crv/formats/field_padding.h"

namespace crv::formats {

std::string withoutPadding(std::string_view field) {
    while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
    return std::string(field);
}

}  // namespace crv::formats
