#include "crv/common/field_check.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace crv::common {
namespace {

using testing::RecordingPresenter;

const std::string deg = "\xB0";

struct ValidateCase {
    std::int32_t kind;
    float min, max;
    std::int16_t width, decimals;
    std::string typed;
    bool valid;
    std::string textAfter;
    std::string message;  // "" when none is shown
};

TEST(ValidateField, ChecksAndRewritesEachKind) {
    const ValidateCase cases[] = {
        // Not blank.
        {2, 0, 0, 0, 0, "   ", false, "", " This field must not be left blank. "},
        {2, 0, 0, 0, 0, " abc ", true, "abc", ""},
        // Whole numbers.
        {3, 0, 360, 3, 0, "400", false, "400", " Value must be in the range 0 to 360. "},
        {3, 0, 360, 3, 0, " 45 ", true, " 45", ""},
        {3, 0, 360, 3, 0, "4.5", true, "  5", ""},  // a full stop got in; the value rounds half away
        {3, 0, 360, 3, 0, "12a", false, "12a", " A valid number must be entered. "},
        {3, -99, 99, 4, 0, "-7", true, "  -7", ""},
        // Reals.
        {4, 0, 10000, 8, 1, "1E3", true, "  1000.0", ""},
        {4, 0, 10000, 8, 3, "2.675", true, "   2.675", ""},
        {4, 0, 10, 5, 2, "2.675", true, " 2.68", ""},
        {4, 0.5f, 2.5f, 5, 2, "3", false, "3", " Value must be in the range 0.5 to 2.5. "},
        {4, -1e6f, 1e6f, 9, 2, "1E40", false, "1E40", " Value must be in the range -1000000 to 1000000. "},
        {4, -3.4e38f, 3.4e38f, 9, 2, "-1E40", false, "-1E40", " Value must be in the range -3.4E+38 to 3.4E+38. "},
        {4, 0, 10, 5, 2, "", false, "", " A valid number must be entered. "},
        // Dates.
        {6, 0, 0, 0, 0, "2/5/02", true, "02/05/02", ""},
        {6, 0, 0, 0, 0, "", true, "", ""},
        {6, 0, 0, 0, 0, " 12/31/1999 ", true, "12/31/99", ""},
        {6, 0, 0, 0, 0, "2/29/2000", true, "02/29/00", ""},
        {6, 0, 0, 0, 0, "13/1/02", false, "13/1/02", " 13/1/02 is not a valid date. "},
        {6, 0, 0, 0, 0, "2/30/02", false, "2/30/02", " 2/30/02 is not a valid date. "},
        {6, 0, 0, 0, 0, "yesterday", false, "yesterday", " yesterday is not a valid date. "},
        // Positions: min tells latitude (1) from longitude (2), decimals the display code.
        {5, 1, 90, 0, 1, "N 95 00 00", false, "N 95 00 00", " Value must be in the range 0 to 90 degrees. "},
        {5, 1, 90, 0, 1, "S 90 00 01", false, "S 90 00 01", " Value must be in the range 0 to 90 degrees. "},
        {5, 1, 90, 0, 1, "n 38 30 0", true, "N 38" + deg + " 30' 00\"", ""},
        {5, 1, 90, 0, 2, "S 12 30", true, "S 12.5000" + deg, ""},
        {5, 2, 180, 0, 3, "w 77.25", true, "W 077" + deg + " 15.00'", ""},
        // Unchecked kinds.
        {0, 0, 0, 0, 0, " x ", true, " x ", ""},
        {9, 0, 0, 0, 0, " x ", true, " x ", ""},
    };
    for (const auto& c : cases) {
        TextBox box(c.typed);
        FieldCheck field{&box, c.min, c.max, 0, c.kind, c.width, c.decimals};
        RecordingPresenter presenter;
        EXPECT_EQ(ValidateField(field, presenter), c.valid) << c.kind << " '" << c.typed << "'";
        EXPECT_EQ(box.value, c.textAfter) << c.kind << " '" << c.typed << "'";
        if (c.message.empty()) {
            EXPECT_TRUE(presenter.messages.empty()) << c.kind << " '" << c.typed << "'";
        } else {
            ASSERT_EQ(presenter.messages.size(), 1u) << c.kind << " '" << c.typed << "'";
            EXPECT_EQ(presenter.messages[0].text, c.message);
            EXPECT_EQ(presenter.messages[0].title, "Input Error");
            EXPECT_EQ(presenter.messages[0].icon, MessageIcon::Exclamation);
            EXPECT_EQ(presenter.messages[0].buttons, MessageButtons::Ok);
        }
    }
}

struct KeyCase {
    std::int32_t kind;
    char key;
    KeyVerdict verdict;
    char after;  // the key code afterwards
};

TEST(FilterKeyPress, AcceptsEachKindsCharacters) {
    const KeyCase cases[] = {
        {0, 'a', KeyVerdict::Passed, 'a'},  // free text: untouched
        {3, '\b', KeyVerdict::Passed, '\b'}, {3, '.', KeyVerdict::Passed, '.'}, {3, '7', KeyVerdict::Passed, '7'},
        {3, '-', KeyVerdict::Passed, '-'},   {3, ' ', KeyVerdict::Passed, ' '}, {3, 'e', KeyVerdict::Rejected, 0},
        {3, ',', KeyVerdict::Rejected, 0},   {4, 'e', KeyVerdict::Passed, 'E'}, {4, '+', KeyVerdict::Passed, '+'},
        {4, 'x', KeyVerdict::Rejected, 0},   {2, 'a', KeyVerdict::Passed, 'A'}, {6, '/', KeyVerdict::Passed, '/'},
        {7, 'q', KeyVerdict::Passed, 'Q'},
    };
    for (const auto& c : cases) {
        TextBox box("");
        FieldCheck field{&box, 0, 0, 0, c.kind, 0, 0};
        std::int16_t key = static_cast<unsigned char>(c.key);
        EXPECT_EQ(FilterKeyPress(field, key), c.verdict) << c.kind << " '" << c.key << "'";
        EXPECT_EQ(key, static_cast<unsigned char>(c.after)) << c.kind << " '" << c.key << "'";
    }
}

TEST(FilterKeyPress, TakesTheCodePagesCharactersAndRefusesOthersInEveryKind) {
    // The code page's own characters (0x80 euro, 0x92 right quote, 0x9F
    // Y diaeresis, 0xE9 e acute) are text like any letter (an upper-case box
    // takes e acute as its capital, 0xC9); a character beyond it is refused
    // by every box with the beep, a free-text box too.
    struct Case {
        std::int32_t kind;
        std::int16_t key;
        KeyVerdict verdict;
        std::int16_t after;
    };
    const Case cases[] = {
        {0, 0x80, KeyVerdict::Passed, 0x80}, {0, 0x92, KeyVerdict::Passed, 0x92}, {2, 0x9F, KeyVerdict::Passed, 0x9F},
        {2, 0xE9, KeyVerdict::Passed, 0xC9}, {6, 0x92, KeyVerdict::Passed, 0x92}, {3, 0x80, KeyVerdict::Rejected, 0},
        {4, 0x92, KeyVerdict::Rejected, 0},  {5, 0x9C, KeyVerdict::Rejected, 0},
    };
    for (const auto& c : cases) {
        TextBox box("");
        box.setMask("N ##\xB0 ##' ##\"");
        FieldCheck field{&box, 1, 90, 0, c.kind, 0, 1};
        std::int16_t key = c.key;
        EXPECT_EQ(FilterKeyPress(field, key), c.verdict) << c.kind << " " << c.key;
        EXPECT_EQ(key, c.after) << c.kind << " " << c.key;
    }
    for (const std::int32_t kind : {0, 2, 3, 4, 5, 6, 7}) {
        TextBox box("");
        box.setMask("N ##\xB0 ##' ##\"");
        FieldCheck field{&box, 1, 90, 0, kind, 0, 1};
        std::int16_t key = kKeyNotInCodePage;
        EXPECT_EQ(FilterKeyPress(field, key), KeyVerdict::Rejected) << kind;
        EXPECT_EQ(key, 0) << kind;
        EXPECT_EQ(box.text(), "") << kind;
    }
}

TEST(FilterKeyPress, UpperCaseBoxesTakeEveryLetterOfTheCodePageAsItsCapital) {
    // Each small letter over its capital, as Windows-1252 holds them.
    const std::string small =
        "abcdefghijklmnopqrstuvwxyz"
        "\x9A\x9C\x9E\xFF"                                  // s caron, oe, z caron, y diaeresis
        "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB"  // a grave .. e diaeresis
        "\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6"      // i grave .. o diaeresis
        "\xF8\xF9\xFA\xFB\xFC\xFD\xFE";                     // o stroke .. thorn
    const std::string capital =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        "\x8A\x8C\x8E\x9F"
        "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB"
        "\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6"
        "\xD8\xD9\xDA\xDB\xDC\xDD\xDE";
    // Letters whose capital the code page lacks (sharp s, micro sign, f with
    // hook, the ordinal indicators), the division sign between the accented
    // letters, and characters that are no small letters stay as typed.
    const std::string staying =
        "\xDF\xB5\x83\xAA\xBA\xF7\xD7\x80\x8A\x9F\xC9\xDE"
        "AZ09 .-@";
    ASSERT_EQ(small.size(), capital.size());
    auto typed = [](std::int32_t kind, unsigned char c) {
        TextBox box("");
        FieldCheck field{&box, 0, 0, 0, kind, 0, 0};
        std::int16_t key = c;
        EXPECT_EQ(FilterKeyPress(field, key), KeyVerdict::Passed) << kind << " " << int(c);
        return static_cast<unsigned char>(key);
    };
    for (const std::int32_t kind : {1, 2, 6, 7}) {
        for (std::size_t i = 0; i < small.size(); ++i) {
            const auto s = static_cast<unsigned char>(small[i]);
            EXPECT_EQ(typed(kind, s), static_cast<unsigned char>(capital[i])) << kind << " " << int(s);
            EXPECT_EQ(typed(kind, static_cast<unsigned char>(capital[i])), static_cast<unsigned char>(capital[i]))
                << kind << " " << int(s);
        }
        for (const char c : staying)
            EXPECT_EQ(typed(kind, static_cast<unsigned char>(c)), static_cast<unsigned char>(c))
                << kind << " " << int(c);
    }
    // A free-text box keeps the letter as typed.
    for (const char c : small) EXPECT_EQ(typed(0, static_cast<unsigned char>(c)), static_cast<unsigned char>(c));
}

TEST(FilterKeyPress, PutsDigitsIntoTheMasksDigitPlaces) {
    const std::string mask = "N ##" + deg + " ##' ##\"";  // digit places at 2,3 6,7 10,11
    TextBox box("N 38" + deg + " 30' 00\"", mask);
    FieldCheck field{&box, 1, 90, 0, kFieldLatLon, 0, 1};

    struct Step {
        int caret;
        char digit;
        KeyVerdict verdict;
        int caretAfter;
        std::size_t written;  // where the digit went
    } steps[] = {
        {0, '4', KeyVerdict::Swallowed, 3, 2},     // before the first place: goes into it
        {3, '5', KeyVerdict::Swallowed, 6, 3},     // the caret jumps the literals to the next place
        {4, '1', KeyVerdict::Swallowed, 7, 6},     // caret on the degree sign: the next place takes it
        {11, '9', KeyVerdict::Swallowed, 13, 11},  // the last place: caret to the end of the mask
    };
    for (const auto& s : steps) {
        box.caret = s.caret;
        std::int16_t key = s.digit;
        EXPECT_EQ(FilterKeyPress(field, key), s.verdict) << s.caret;
        EXPECT_EQ(key, 0);
        EXPECT_EQ(box.caret, s.caretAfter) << s.caret;
        EXPECT_EQ(box.value[s.written], s.digit) << s.caret;
    }
    EXPECT_EQ(box.value, "N 45" + deg + " 10' 09\"");

    box.caret = 12;  // after the last place
    std::int16_t key = '3';
    EXPECT_EQ(FilterKeyPress(field, key), KeyVerdict::Rejected);
    EXPECT_EQ(key, 0);
}

TEST(FilterKeyPress, TurnsTheHemisphereWithItsOwnLettersOnly) {
    TextBox lat("N 38" + deg + " 30' 00\"", "N ##" + deg + " ##' ##\"");
    FieldCheck latField{&lat, 1, 90, 0, kFieldLatLon, 0, 1};
    lat.caret = 7;
    std::int16_t key = 's';
    EXPECT_EQ(FilterKeyPress(latField, key), KeyVerdict::Swallowed);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(lat.maskText[0], 'S');
    EXPECT_EQ(lat.value[0], 'S');
    EXPECT_EQ(lat.caret, 2);
    key = 'E';
    EXPECT_EQ(FilterKeyPress(latField, key), KeyVerdict::Rejected);
    EXPECT_EQ(lat.maskText[0], 'S');

    TextBox lon("W 077" + deg + " 15.00'", "W ###" + deg + " ##.##'");
    FieldCheck lonField{&lon, 2, 180, 0, kFieldLatLon, 0, 3};
    key = 'e';
    EXPECT_EQ(FilterKeyPress(lonField, key), KeyVerdict::Swallowed);
    EXPECT_EQ(lon.maskText[0], 'E');
    key = 'N';
    EXPECT_EQ(FilterKeyPress(lonField, key), KeyVerdict::Rejected);
    key = '.';  // the full stop always passes
    EXPECT_EQ(FilterKeyPress(lonField, key), KeyVerdict::Passed);
    EXPECT_EQ(key, '.');
}

}  // namespace
}  // namespace crv::common
