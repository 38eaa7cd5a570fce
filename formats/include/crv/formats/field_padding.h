#pragma once
// The fixed-width text fields of the data files and the engine's records are
// padded on the right with blanks, or with NULs where a record was written
// from a C buffer. The text a field holds is what comes before that padding.
#include <string>
#include <string_view>

namespace crv::formats {

// What pads a field: the blank and the NUL.
inline constexpr std::string_view kFieldPadding{" \0", 2};

// The field without its trailing blanks and NULs (leading blanks stay: they
// are part of a right-aligned text).
std::string withoutPadding(std::string_view field);

}  // namespace crv::formats
