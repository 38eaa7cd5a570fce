/*
 * Path and text helpers that work together in ShortenPath. LastPos gives a 1-based position, with
 * 0 for no match, and ShortenPath uses it to find the last '/'. splitsACharacter keeps every cut
 * off the inside of a UTF-8 sequence, so a shortened path never shows half a character. splitAt
 * keeps empty parts, which splitFileList then drops.
 */
#include "crv/common/text_utils.h"

#include <algorithm>

#include "crv/platform/code_page.h"

namespace crv::common {

// Example: LastPos("a/b/c", "/") is 4, since rfind gives index 3 and one is added. An empty search
// or no match gives 0.
int LastPos(std::string_view text, std::string_view search) {
    if (search.empty()) return 0;
    const auto p = text.rfind(search);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string AddBackslash(std::string_view path) {
    std::string out(path);
    // An empty path comes back as "/".
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::string RemoveBackslash(std::string_view path) {
    // Only one slash is taken off, so "a//" becomes "a/".
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

std::vector<std::string_view> splitAt(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(delimiter);
        parts.push_back(text.substr(0, at));
        // The result always holds at least one part. Example: "a||b" splits into "a", "", "b", and
        // an empty text splits into one empty part.
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string> splitFileList(std::string_view list) {
    std::vector<std::string> names;
    for (std::string_view name : splitAt(list, '|'))
        if (!name.empty()) names.emplace_back(name);
    return names;
}

namespace {

// True when a cut at `at` would split a character of a name: the text is
// shown with each well-formed UTF-8 sequence as one character.
bool splitsACharacter(std::string_view text, std::size_t at) {
    // A sequence that starts `back` bytes before `at` and is longer than `back` bytes straddles
    // the cut. Example: with a 2-byte sequence at index 4, a cut at 5 gives back 1 and length 2,
    // which is greater than 1.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back)
        if (crv::platform::utf8SequenceAt(text, at - back) > back) return true;
    return false;
}

}  // namespace

std::string ShortenPath(const TextMeasure& measure, std::string_view path, double maxWidth) {
    if (measure(path) <= maxWidth) return std::string(path);
    std::string result(path);
    const int p = LastPos(path, "/");
    // p - 1 is the 0-based index of the last '/', so the tail keeps the slash. Example:
    // "/home/u/f.txt" gives the tail ".../f.txt".
    if (p > 2) {
        const std::string tail = "..." + std::string(path.substr(static_cast<std::size_t>(p - 1)));
        result = tail;
        if (measure(tail) < maxWidth) {
            // Starting at p - 2 always drops at least the character before the slash. k = 0 gives
            // the tail alone, which already fits, so this loop always sets a result.
            for (int k = p - 2; k >= 0; --k) {
                if (splitsACharacter(path, static_cast<std::size_t>(k))) continue;
                std::string candidate = std::string(path.substr(0, static_cast<std::size_t>(k))) + tail;
                if (measure(candidate) <= maxWidth) {
                    result = candidate;
                    break;
                }
            }
        }
    }
    // This covers a path with no usable slash, or a tail that is too wide. Bytes are cut from the
    // end and "..." is added until the text fits. At n == 0 only "..." is left, even if that is
    // still too wide.
    if (measure(result) > maxWidth) {
        std::string base = result;
        for (auto n = static_cast<long>(base.size()) - 1; n >= 0; --n) {
            if (splitsACharacter(base, static_cast<std::size_t>(n))) continue;
            result = base.substr(0, static_cast<std::size_t>(n)) + "...";
            if (measure(result) <= maxWidth || n == 0) break;
        }
    }
    return result;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size check comes first, so both sides of the compare always have the same length.
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace crv::common
