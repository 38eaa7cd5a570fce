// The shared readers of fields: one number scanner behind the strict field
// reader (parseReal) and the leading-number reader (Val), one column cutter
// behind textAt and Mid, one tokenizer behind NextToken and the free-format
// splitting, and the one reader of a navaid line's service-volume type.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "crv/formats/case_file.h"
#include "crv/formats/columns.h"
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"
#include "test_support.h"

namespace crv::formats {
namespace {

using crv::platform::parseReal;

const std::string kHuge = "1" + std::string(400, '0');

// Both faces of the scanner on the same texts: Val takes the number a text
// starts with (0 when none), parseReal only a field that is wholly a number.
struct NumberCase {
    std::string text;
    double val;
    std::optional<double> strict;
};

const NumberCase kNumberCases[] = {
    // Signs, points and exponents, E or D.
    {"12", 12, 12},
    {"+3", 3, 3},
    {"-1.5", -1.5, -1.5},
    {".5", 0.5, 0.5},
    {"-.5", -0.5, -0.5},
    {"5.", 5, 5},
    {"1E3", 1000, 1000},
    {"1.5D-2", 0.015, 0.015},
    {"2d+2", 200, 200},
    {"--1", 0, std::nullopt},
    {"+-1", 0, std::nullopt},
    {"-", 0, std::nullopt},
    {".", 0, std::nullopt},
    {"", 0, std::nullopt},
    // An exponent letter without digits is no part of the number.
    {"1E", 1, std::nullopt},
    {"1D+", 1, std::nullopt},
    {"1E 5", 1, std::nullopt},
    // Leading blanks: Val skips blanks and tabs, the field reader trims both ends.
    {"  12", 12, 12},
    {"\t-3.5", -3.5, -3.5},
    {" 101.500 ", 101.5, 101.5},
    {"   ", 0, std::nullopt},
    // Trailing junk.
    {"12abc", 12, std::nullopt},
    {"1.2.3", 1.2, std::nullopt},
    {"12 34", 12, std::nullopt},
    {"1,5", 1, std::nullopt},
    {"0x10", 0, std::nullopt},
    // Words a C library would take for numbers are none here.
    {"inf", 0, std::nullopt},
    {"-infinity", 0, std::nullopt},
    {"nan", 0, std::nullopt},
    {"NAN(1)", 0, std::nullopt},
    // Out of a double's range: too large is an infinity, too small zero,
    // decided by where the leading digit stands, not by the exponent's sign.
    {"1E999", HUGE_VAL, HUGE_VAL},
    {"-1D999", -HUGE_VAL, -HUGE_VAL},
    {"1E-999", 0, 0.0},
    {"0.000" + std::string(400, '0') + "1", 0, 0.0},
    {kHuge, HUGE_VAL, HUGE_VAL},
    {kHuge + "E-5", HUGE_VAL, HUGE_VAL},
    {"0." + std::string(400, '0') + "1E+5", 0, 0.0},
    {"1E99999999999999999999", HUGE_VAL, HUGE_VAL},
    {"1E-99999999999999999999", 0, 0.0},
};

void expectSame(double got, double expected, const std::string& text) {
    if (std::isinf(expected)) {
        EXPECT_EQ(got, expected) << text;
    } else {
        EXPECT_DOUBLE_EQ(got, expected) << text;
    }
}

TEST(NumberScanner, BothFacesReadTheSameNumbers) {
    for (const auto& c : kNumberCases) {
        expectSame(Val(c.text), c.val, c.text);
        const auto strict = parseReal(c.text);
        ASSERT_EQ(strict.has_value(), c.strict.has_value()) << c.text;
        if (strict) expectSame(*strict, *c.strict, c.text);
    }
}

TEST(NumberScanner, NegativeZeroKeepsItsSign) {
    EXPECT_TRUE(std::signbit(Val("-0")));
    EXPECT_TRUE(std::signbit(*parseReal("-0.0")));
    EXPECT_FALSE(std::signbit(Val("-")));
}

TEST(NumberScanner, TellsHowMuchOfTheTextIsTheNumber) {
    struct Case {
        const char* text;
        std::size_t length;
    } cases[] = {{"12abc", 2}, {"-1.5D-2x", 7}, {"1E+", 1}, {" 1", 0}, {"+.", 0}, {"7", 1}};
    for (const auto& c : cases) EXPECT_EQ(crv::platform::scanReal(c.text).length, c.length) << c.text;
}

TEST(NumberScanner, IndependentOfTheProcessLocale) {
    crv::test::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    for (const auto& c : kNumberCases) {
        expectSame(Val(c.text), c.val, c.text);
        EXPECT_EQ(parseReal(c.text).has_value(), c.strict.has_value()) << c.text;
    }
    EXPECT_DOUBLE_EQ(Val("101,500"), 101);
}

TEST(ColumnCutter, NeverReadsPastTheLine) {
    const std::string line = " ISP 275 108.100";
    struct Case {
        Columns columns;
        const char* text;
    } cases[] = {
        {{2, 4}, "ISP"}, {{10, 16}, "108.100"}, {{15, 30}, "00"}, {{40, 45}, ""},
        {{5, 3}, ""},    {{0, 4}, " ISP"},      {{-5, 0}, ""},    {{16, 16}, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(textAt(line, c.columns), c.text) << c.columns.first << "-" << c.columns.last;
}

TEST(ColumnCutter, MidCutsAsTheColumnsDo) {
    const std::string line = " ISP 275 108.100";
    struct Case {
        int start, length;
        const char* text;
    } cases[] = {
        {2, 3, "ISP"},
        {10, -1, "108.100"},
        {15, 100, "00"},
        {17, 1, ""},
        {-3, 4, " ISP"},
        {1, 0, ""},
        {3, 2147483647, "SP 275 108.100"},
    };
    for (const auto& c : cases) EXPECT_EQ(Mid(line, c.start, c.length), c.text) << c.start << "," << c.length;
}

TEST(Tokens, NextTokenAndTheFreeFormatSplitAgree) {
    // Blanks, tabs and commas between free-format numbers; runs of them are one break.
    const std::string delimiters = " \t,\r\n";
    for (const std::string line : {" 1, 2,,3\t 4.5 ", "", " , ", "7", "1\r\n", "a,b,,c"}) {
        std::vector<std::string> byToken;
        std::string_view rest = line;
        for (std::string_view t = crv::platform::NextToken(delimiters, rest); !t.empty();
             t = crv::platform::NextToken(delimiters, rest))
            byToken.emplace_back(t);
        std::vector<std::string> bySplit;
        for (auto f : crv::platform::splitFreeFormat(line)) bySplit.emplace_back(f);
        EXPECT_EQ(byToken, bySplit) << line;
    }
}

// SplitFields ends a field at every delimiter: at blanks its fields are the
// tokens, elsewhere two delimiters in a row give an empty field. Blanks alone
// are trimmed: a tab stays in its field, where the map lines have always had it.
TEST(Tokens, SplitFieldsAtBlanksGivesTheTokensAndKeepsTabs) {
    using Fields = std::vector<std::string>;
    struct Case {
        const char* line;
        const char* delimiter;
        int maxCount;
        Fields fields;
    } cases[] = {
        {"  108.1  38 51 12  ", " ", 16, {"108.1", "38", "51", "12"}},
        {"1 2 3 4", " ", 2, {"1", "2"}},
        {"\t1 2\t", " ", 5, {"\t1", "2\t"}},
        {"1\t \t2", " ", 5, {"1\t", "\t2"}},
        {"a,,b ,  c", ",", 5, {"a", "", "b", "c"}},
        {"   ", " ", 5, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line, c.delimiter, c.maxCount), c.fields) << c.line;
}

// A navaid line with `type` in columns 58-59, the rest as a search file holds it.
std::string navaidLineWithType(const std::string& type) {
    std::string line = " ABC 275 108.100   38 51 12   77 45 40   250  9000  15 38    0     0";
    line.replace(57, 2, type);
    return line;
}

TEST(ServiceVolumeType, IsTheNumericValueOfColumns58And59) {
    struct Case {
        const char* field;
        int type;
    } cases[] = {
        {" 8", 8},  {"08", 8}, {"8x", 8}, {"8.", 8}, {"+8", 8}, {"1D", 1}, {"99", 99},
        {"-1", -1}, {"x8", 0}, {"  ", 0}, {"--", 0}, {".5", 0}, {" 5", 5}, {"7 ", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(serviceVolumeType(navaidLineWithType(c.field)), c.type) << c.field;
    // A line that ends before the field, or within it.
    EXPECT_EQ(serviceVolumeType(" ABC 275"), 0);
    EXPECT_EQ(serviceVolumeType(navaidLineWithType(" 8").substr(0, 58)), 0);
    EXPECT_EQ(serviceVolumeType(navaidLineWithType("8 ").substr(0, 58)), 8);
}

}  // namespace
}  // namespace crv::formats
