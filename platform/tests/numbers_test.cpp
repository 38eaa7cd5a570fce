#include "crv/platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "crv/testing/comma_locale.h"

using namespace crv::platform;

TEST(Numbers, ParseReal) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"12", 12},         {" -1.5 ", -1.5},  {"+3", 3},         {".5", 0.5},      {"5.", 5},
        {"1E3", 1000},      {"1.5D-2", 0.015}, {"-0", -0.0},      {"101.500", 101.5}, {"", std::nullopt},
        {"   ", std::nullopt}, {"1,5", std::nullopt}, {"12abc", std::nullopt}, {"--1", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", HUGE_VAL}, {"1e-999", 0.0},
    };
    for (const auto& c : cases) {
        const auto v = parseReal(c.text);
        ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.expected) << c.text;
        }
    }
}

TEST(Numbers, ParseInteger) {
    EXPECT_EQ(parseInteger(" 42 "), 42);
    EXPECT_EQ(parseInteger("-7"), -7);
    EXPECT_EQ(parseInteger("+5"), 5);
    EXPECT_FALSE(parseInteger("4.5"));
    EXPECT_FALSE(parseInteger(""));
    EXPECT_FALSE(parseInteger("-"));
}

// The one trim: blanks, tabs, CR and LF unless the caller names its own
// blanks; what is inside the text stays.
TEST(Numbers, TrimsTakeTheBlanksTheCallerNames) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text, blanks, left, right, both;
    } cases[] = {
        {" \t a b \r\n", " \t\r\n", "a b \r\n", " \t a b", "a b"},
        {"\t a\t ", " ", "\t a\t ", "\t a\t", "\t a\t"},
        {"ab \0 \0"sv, " \0"sv, "ab \0 \0"sv, "ab", "ab"},
        {" \0 "sv, " \0"sv, "", "", ""},
        {"    ", " ", "", "", ""},
        {"", " ", "", "", ""},
        {"x", " ", "x", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimLeft(c.text, c.blanks), c.left) << c.text;
        EXPECT_EQ(trimRight(c.text, c.blanks), c.right) << c.text;
        EXPECT_EQ(trimBlanks(c.text, c.blanks), c.both) << c.text;
    }
    // Unnamed, the blanks are the blank, the tab, CR and LF.
    EXPECT_EQ(trimBlanks(" \t1.5\r\n "), "1.5");
    EXPECT_EQ(trimLeft("\n\r\t x \t"), "x \t");
    EXPECT_EQ(trimRight("\t x \t\r\n"), "\t x");
    EXPECT_EQ(trimBlanks("\v1\f"), "\v1\f");
}

TEST(Numbers, FreeFormatSplitting) {
    const auto f = splitFreeFormat(" 1, 2,,3\t 4.5 ");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[2], "3");
    EXPECT_EQ(f[3], "4.5");
    EXPECT_TRUE(splitFreeFormat("  ").empty());
}

TEST(Numbers, NextTokenSkipsDelimiterRunsAndEatsTheOneThatEndsAToken) {
    struct Case {
        const char* text;
        const char* delimiters;
        const char* token;
        const char* rest;
    } cases[] = {
        {"a,b", ",", "a", "b"},
        {",,a,,b", ",", "a", ",b"},
        {"a", ",", "a", ""},
        {"", ",", "", ""},
        {",,,", ",", "", ""},
        {"12|:34", "|: ", "12", ":34"},
        {" 38 51' 12\"", " '\"", "38", "51' 12\""},
    };
    for (const auto& c : cases) {
        std::string_view rest = c.text;
        EXPECT_EQ(NextToken(c.delimiters, rest), c.token) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(Numbers, Formatting) {
    EXPECT_EQ(formatFixed(101.5, 3), "101.500");
    EXPECT_EQ(formatFixed(-0.004, 2), "-0.00");
    EXPECT_EQ(formatFixed(2.5, 0), "2");  // as printf: halves to even on the binary value
    EXPECT_EQ(formatShortest(0.1), "0.1");
    EXPECT_EQ(formatShortest(45.96266555786133f), "45.962666");
}

// Callers pass 0 to 99 (minutes, seconds, months, days, hours, pattern
// numbers 1 to 25, element types 0 to 57, array types), years and other
// dates cut to their last two digits first, and minutes and seconds made
// positive by the case file first; they rely on two digits for those, as
// "%02d" prints them. Negatives and wider values print as "%02d" prints
// them too ("-5", "126"), so no caller gets a different text by accident.
TEST(Numbers, TwoDigitsPrintsAsPercent02d) {
    struct Case {
        long long n;
        const char* expected;
    } cases[] = {
        {0, "00"},  {5, "05"},    {9, "09"},      {10, "10"}, {59, "59"},
        {99, "99"}, {126, "126"}, {2024, "2024"}, {-5, "-5"}, {-50, "-50"},
    };
    for (const auto& c : cases) EXPECT_EQ(twoDigits(c.n), c.expected) << c.n;
    for (int n = -200; n <= 200; ++n) {
        char printed[16];
        std::snprintf(printed, sizeof printed, "%02d", n);
        EXPECT_EQ(twoDigits(n), printed);
    }
}

TEST(Numbers, IndependentOfTheProcessLocale) {
    // A German desktop writes decimal commas; data files never do.
    const crv::testing::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale really is active
    EXPECT_DOUBLE_EQ(*parseReal("101.500"), 101.5);
    EXPECT_FALSE(parseReal("101,500"));
    EXPECT_EQ(formatFixed(101.5, 2), "101.50");
    EXPECT_EQ(formatShortest(0.25), "0.25");
}
