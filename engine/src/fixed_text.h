#pragma once
// The engine keeps texts as blank-padded fields of fixed width; in C++ they are
// std::string holding the trimmed text, padded again only where a file layout
// wants the width.
#include <string>
#include <string_view>

#include "crv/formats/field_padding.h"
#include "crv/formats/numbers.h"

namespace crv::engine {

// A text without its padding (trailing blanks and NULs), and a text cut or
// blank-padded to a field's width: the formats layer's, as every side has them.
using crv::formats::leftSet;
using crv::formats::withoutPadding;

// Reads a caller's string argument (NUL-terminated, treated as a field of
// `width` characters). Fails, under the routine's name, when the argument is
// missing or its trimmed text does not fit the field.
std::string argumentText(const char* argument, std::size_t width, std::string_view routine, std::string_view what);

// A folder text ending in "/".
std::string asFolder(std::string_view folder);

}  // namespace crv::engine
