/*
 * Turns caller texts into trimmed strings: argumentText checks a NUL-terminated argument against
 * its field width and fails under the caller's routine, and asFolder ends a folder text in a
 * slash.
 */
#include "fixed_text.h"

#include <cstring>

#include "failure.h"

namespace crv::engine {

std::string argumentText(const char* argument, std::size_t width, std::string_view routine, std::string_view what) {
    if (argument == nullptr) fail(routine, "No " + std::string(what) + " was given.");
    // Look a little past the field so an over-long text is seen, not cut.
    const std::size_t length = ::strnlen(argument, 4096);
    std::string text = withoutPadding(std::string_view(argument, length));
    // A field of width 260 takes at most 259 characters, counted after the trailing padding is
    // trimmed.
    if (text.size() > width - 1)
        fail(routine, "The " + std::string(what) + " is longer than " + std::to_string(width - 1) +
                          " characters: " + text.substr(0, 60) + "...");
    return text;
}

std::string asFolder(std::string_view folder) {
    std::string out = withoutPadding(folder);
    if (out.empty()) return "./";
    if (out.back() != '/') out.push_back('/');
    return out;
}

}  // namespace crv::engine
