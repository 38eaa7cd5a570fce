#pragma once
// Texts cross between the logic and the windows here, over the one conversion
// of crv/platform/code_page.h. The logic's texts are Windows-1252 bytes (data
// files, settings, messages); Qt's are Unicode. Every window converts data
// text with these, never with Latin-1 (which reads the euro sign, the
// typographic quotes and the other characters of 0x80-0x9F as control
// characters) nor UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

class QLineEdit;

namespace crv::common::ui {
QString toQt(std::string_view text);
// Boxes take no character Windows-1252 cannot hold (keyCodeOf, keepStorable),
// so their texts convert whole; anything else that reaches here with such a
// character gets one "?" in its place.
std::string fromQt(const QString& text);

// The Windows-1252 byte of a character, or none when the code page cannot hold it.
std::optional<char> codePageByte(QChar c);
// True when every character of the text has a Windows-1252 byte.
bool storable(const QString& text);
// The key code the field checks take for a typed character: its Windows-1252
// byte, or crv::common::kKeyNotInCodePage, which every box refuses as it
// refuses any other key it cannot take.
std::int16_t keyCodeOf(QChar c);
// The text that stands for a key code the field checks let through.
QString keyText(std::int16_t code);
// Text that reaches a box by other ways than a typed key (a paste, a drop, an
// input method) loses the characters the code page cannot hold; the rest goes
// in as the box takes it. Every box that holds data is set up so.
void keepStorable(QLineEdit* box);

// File and folder names are the system's bytes (UTF-8 as a rule), not
// Windows-1252: a path handed to Qt (a dialog's folder, a list of names, a
// menu entry's data), or handed back to the logic, goes through these. A name
// that is not UTF-8 comes back byte for byte: each stray byte is a surrogate
// half in the QString (shown as the replacement mark, as Qt shows any name it
// cannot read), so the file it names is still found.
QString pathToQt(std::string_view path);
std::string pathFromQt(const QString& path);

// For display only: a text of the logic that may hold a file name (a caption,
// a message, a progress line). Each well-formed multi-byte UTF-8 sequence is
// a character of a name; every other byte is Windows-1252. Never converted back.
QString displayToQt(std::string_view text);
}  // namespace crv::common::ui
