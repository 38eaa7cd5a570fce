#include "crv/platform/code_page.h"

#include <array>

namespace crv::platform {
namespace {

// 0x80-0x9F; the rest of the code page is Latin-1. The undefined bytes hold
// their own number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The character at `i` of UTF-16 text, a pair taken whole; `i` moves past it.
// A surrogate half alone is returned as it is.
char32_t nextChar(std::u16string_view text, std::size_t& i) {
    const char16_t u = text[i++];
    if (isHighSurrogate(u) && i < text.size() && isLowSurrogate(text[i]))
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    return u;
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t c) {
    const auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// The code point of the well-formed sequence of `n` bytes at `i`.
char32_t utf8CodePoint(std::string_view text, std::size_t i, std::size_t n) {
    const auto at = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(text[i + k])); };
    char32_t c = at(0) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (at(k) & 0x3F);
    return c;
}

// UTF-8 text in which each byte outside a well-formed sequence is handed to
// `stray`.
template <typename Stray>
std::u16string decodeUtf8(std::string_view text, Stray stray) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = utf8SequenceAt(text, i)) {
            appendUtf16(out, utf8CodePoint(text, i, n));
            i += n;
        } else {
            out.push_back(stray(text[i++]));
        }
    }
    return out;
}

// The capital of a small letter the code page holds, or the letter itself.
char32_t capitalOf(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    switch (c) {
        case 0x00B5: return 0x039C;  // micro sign: Greek capital mu
        case 0x00FF: return 0x0178;  // y with diaeresis
        case 0x0153: return 0x0152;  // oe
        case 0x0161: return 0x0160;  // s with caron
        case 0x017E: return 0x017D;  // z with caron
        case 0x0192: return 0x0191;  // f with hook
        default: return c;
    }
}

}  // namespace

char16_t codePageChar(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
}

std::optional<char> codePageByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

std::u16string decodeCodePage(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (const char b : bytes) out.push_back(codePageChar(b));
    return out;
}

std::string encodeCodePage(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(codePageByte(nextChar(text, i)).value_or('?'));
    return out;
}

std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = at(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b == 0xE0) {
        n = 3, lo = 0xA0;  // below: overlong
    } else if (b >= 0xE1 && b <= 0xEF) {
        n = 3, hi = b == 0xED ? 0x9F : 0xBF;  // above: a surrogate
    } else if (b == 0xF0) {
        n = 4, lo = 0x90;  // below: overlong
    } else if (b >= 0xF1 && b <= 0xF3) {
        n = 4;
    } else if (b == 0xF4) {
        n = 4, hi = 0x8F;  // above: past U+10FFFF
    }
    if (n == 0 || i + n > text.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

std::u16string decodeShownText(std::string_view text) { return decodeUtf8(text, codePageChar); }

std::u16string decodePath(std::string_view path) {
    return decodeUtf8(path, [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u < 0x80 ? char16_t(u) : char16_t(0xDC00 + u);
    });
}

std::string encodePath(std::u16string_view path) {
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const char32_t c = nextChar(path, i);
        if (c >= 0xDC80 && c <= 0xDCFF)
            out.push_back(static_cast<char>(c - 0xDC00));
        else if (c >= 0xD800 && c <= 0xDFFF)
            appendUtf8(out, kReplacement);
        else
            appendUtf8(out, c);
    }
    return out;
}

char upperCodePage(char c) {
    const std::optional<char> capital = codePageByte(capitalOf(codePageChar(c)));
    return capital ? *capital : c;
}

}  // namespace crv::platform
