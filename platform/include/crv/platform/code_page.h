#pragma once
// The one conversion between the system's bytes and Unicode. Data files,
// settings and messages are Windows-1252; file and folder names are the file
// system's bytes, UTF-8 as a rule but not always; windows, fonts and the
// metafile take UTF-16. Every side converts here, so a text reads the same in
// a box, a caption and a drawn plot.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crv::platform {

// The character of a Windows-1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of their own number, so a file holding one is written back as it was read.
char16_t codePageChar(char byte);

// The Windows-1252 byte of a character, or none when the code page lacks it
// (the other control characters of 0x80-0x9F among them: their bytes are the
// euro sign, the quotes and the rest).
std::optional<char> codePageByte(char32_t c);

// Windows-1252 text to UTF-16 and back. Each character the code page lacks
// becomes one "?" (a character past U+FFFF too, and a surrogate half alone).
std::u16string decodeCodePage(std::string_view bytes);
std::string encodeCodePage(std::u16string_view text);

// The length of the well-formed UTF-8 sequence of two or more bytes at `i`,
// or 0. Strict: overlong forms, encoded surrogates, code points past U+10FFFF
// and cut sequences are no UTF-8, so no two byte strings read as one text.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i);

// A text that is only shown and may name a file (a caption, a message, a
// drawn label): each well-formed multi-byte UTF-8 sequence is a character of
// a name, every other byte Windows-1252. Never converted back.
std::u16string decodeShownText(std::string_view text);

// Paths are bytes. A path is read as UTF-8, and each byte outside a
// well-formed sequence becomes the surrogate half U+DC00 + byte, which no
// UTF-8 text decodes to, so encodePath gives back the very bytes of any name
// and a name that is not UTF-8 still names its file. A surrogate half of any
// other kind (none comes from decodePath) becomes U+FFFD.
std::u16string decodePath(std::string_view path);
std::string encodePath(std::u16string_view path);

// A Windows-1252 character in upper case: a letter becomes its capital when
// the code page holds that too (a-z, the accented small letters, s and z with
// caron, oe, y with diaeresis); a letter whose capital it lacks (sharp s, the
// micro sign, f with hook) and every other character stay.
char upperCodePage(char c);

}  // namespace crv::platform
