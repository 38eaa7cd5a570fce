#include "crv/platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace crv::platform;

namespace {
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (const int b : list) s.push_back(static_cast<char>(b));
    return s;
}
}  // namespace

// Each byte's character and back; the undefined bytes stand for themselves.
TEST(CodePage, BytesAndTheirCharacters) {
    const struct {
        int byte;
        char16_t c;
    } cases[] = {
        {0x00, 0x0000},
        {0x41, 0x0041},
        {0x7F, 0x007F},
        {0x80, 0x20AC},
        {0x82, 0x201A},
        {0x83, 0x0192},
        {0x8A, 0x0160},
        {0x8C, 0x0152},
        {0x8E, 0x017D},
        {0x91, 0x2018},
        {0x94, 0x201D},
        {0x99, 0x2122},
        {0x9A, 0x0161},
        {0x9C, 0x0153},
        {0x9E, 0x017E},
        {0x9F, 0x0178},
        {0xA0, 0x00A0},
        {0xB0, 0x00B0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
        // undefined in Windows-1252: the control character of the same number
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codePageChar(static_cast<char>(c.byte)), c.c) << c.byte;
        EXPECT_EQ(codePageByte(c.c), static_cast<char>(c.byte)) << c.byte;
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(codePageByte(codePageChar(static_cast<char>(b))), static_cast<char>(b)) << b;
}

TEST(CodePage, CharactersTheCodePageLacks) {
    // The controls whose bytes hold other characters, letters of other code
    // pages, the replacement character, a character past U+FFFF, a surrogate half.
    for (const char32_t c : {0x0080, 0x0082, 0x009F, 0x0141, 0x039C, 0x4E2D, 0xFFFD, 0x1F4C1, 0xD800, 0xDCE9})
        EXPECT_FALSE(codePageByte(c)) << std::hex << std::uint32_t(c);
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"N 38\u00B0 30' \u20AC \u201Cq\u201D", "N 38\xB0 30' \x80 \x93q\x94"},
        {u"\u0081\u009D", "\x81\x9D"},
        {u"a\u4E2Db", "a?b"},
        {u"a\U0001F4C1b", "a?b"},  // one character, one "?"
        {std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00), "a?b?"},
    };
    for (const auto& c : cases) EXPECT_EQ(encodeCodePage(c.text), c.bytes);
    EXPECT_EQ(decodeCodePage("N 38\xB0 \x80\x81\xC3\xA9"), u"N 38\u00B0 \u20AC\u0081\u00C3\u00A9");
}

// A shown text: UTF-8 where a sequence is well-formed, Windows-1252 byte by
// byte everywhere else, in one text.
TEST(CodePage, ShownTextsHoldNamesAndWindows1252) {
    const struct {
        std::string bytes;
        std::u16string shown;
    } cases[] = {
        {"Az 12", u"Az 12"},
        {"10\xC2\xB0", u"10\u00B0"},
        {"10\xB0", u"10\u00B0"},
        {"\x80 5 \x93q\x94", u"\u20AC 5 \u201Cq\u201D"},
        {"/d/\xC3\xA4.plt 10\xB0", u"/d/\u00E4.plt 10\u00B0"},  // a name and a degree sign
        {"\xE2\x82\xAC \x81", u"\u20AC \u0081"},
        {"\xF0\x9F\x93\x81", u"\U0001F4C1"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xC3", u"\u00C3"},                                // cut short
        {"\xC3(", u"\u00C3("},                              // no continuation byte
        {"\xC0\xAF", u"\u00C0\u00AF"},                      // overlong
        {"\xE0\x80\xAF", u"\u00E0\u20AC\u00AF"},            // overlong
        {"\xF0\x80\x80\xAF", u"\u00F0\u20AC\u20AC\u00AF"},  // overlong
        {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},            // a surrogate
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},  // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", u"\u00F8\u02C6\u20AC\u20AC\u20AC"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeShownText(c.bytes), c.shown) << c.bytes;
}

// A path comes back byte for byte, whatever its bytes; a text of the windows
// that never came from a path is UTF-8.
TEST(CodePage, PathsComeBackAsTheyWere) {
    const struct {
        std::string path;
        std::u16string text;
    } cases[] = {
        {"/data/Case 1.dat", u"/data/Case 1.dat"},
        {"/D\xC3\xA4t\xC3\xA4/\xE2\x82\xAC.dat", u"/D\u00E4t\u00E4/\u20AC.dat"},
        {"/d/\xF0\x9F\x93\x81", u"/d/\U0001F4C1"},
        {"/d/caf\xE9.dat", u"/d/caf\xDCE9.dat"},  // Windows-1252 name: not UTF-8
        {"/d/\xC3", u"/d/\xDCC3"},
        {"/d/\xC0\xAF", u"/d/\xDCC0\xDCAF"},
        {"/d/\xED\xA0\x80", u"/d/\xDCED\xDCA0\xDC80"},
        {bytes({0xF0, 0x90, 0x80, 0x80, 0x80}), u"\U00010000\xDC80"},  // a pair, then a stray byte
        {bytes({0xFF, 0xFE}), u"\xDCFF\xDCFE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodePath(c.path), c.text) << c.path;
        EXPECT_EQ(encodePath(c.text), c.path) << c.path;
    }
    for (int b = 0; b < 256; ++b) {
        const std::string one = "x" + std::string(1, static_cast<char>(b)) + "y";
        EXPECT_EQ(encodePath(decodePath(one)), one) << b;
    }
    const struct {
        std::u16string text;
        std::string path;
    } typed[] = {
        {u"/d/\u00E9", "/d/\xC3\xA9"},
        {std::u16string(u"/d/") + char16_t(0xD800), "/d/\xEF\xBF\xBD"},  // a half alone, no escape
        {std::u16string(u"/d/") + char16_t(0xDC7F), "/d/\xEF\xBF\xBD"},
    };
    for (const auto& c : typed) EXPECT_EQ(encodePath(c.text), c.path);
}
