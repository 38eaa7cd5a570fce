#include "crv/common/text_utils.h"

#include <gtest/gtest.h>
#include "crv/formats/numbers.h"
#include "crv/platform/numbers.h"

namespace crv::common {

using crv::formats::SplitFields;
using crv::platform::NextToken;
namespace {

TEST(LastPos, FindsTheLastOccurrenceOneBased) {
    EXPECT_EQ(LastPos("a/b/c", "/"), 4);
    EXPECT_EQ(LastPos("abc", "/"), 0);
    EXPECT_EQ(LastPos("abc", ""), 0);
    EXPECT_EQ(LastPos("abab", "ab"), 3);
}

// The lists of files the file browser hands to a run, the report viewer and
// the plot window: whatever the separators, an empty name is no file, and
// the names after it are still read.
TEST(FileList, AnEmptyNameIsNoFile) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* list;
        Names names;
    } cases[] = {
        {"Rfi.txt", {"Rfi.txt"}},
        {"a.dat|b c.dat", {"a.dat", "b c.dat"}},
        {"||a.txt|b.txt", {"a.txt", "b.txt"}},
        {"a.txt||b.txt", {"a.txt", "b.txt"}},
        {"|a.plt||b.ptx|", {"a.plt", "b.ptx"}},
        {"a.txt|", {"a.txt"}},
        {" |a.txt", {" ", "a.txt"}},
        {"|", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(crv::common::splitFileList(c.list), c.names) << c.list;
}

// Pairs such as a file dialog's "description|pattern" need every part in its
// place, empty ones too.
TEST(SplitAt, KeepsEmptyParts) {
    using Parts = std::vector<std::string_view>;
    struct Case {
        const char* text;
        Parts parts;
    } cases[] = {
        {"a|b", {"a", "b"}}, {"a||b", {"a", "", "b"}}, {"|a|", {"", "a", ""}}, {"", {""}}, {"a", {"a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(crv::common::splitAt(c.text, '|'), c.parts) << c.text;
}

TEST(NextToken, SkipsLeadingDelimitersAndConsumesTheOneAfter) {
    std::string_view text = ",,a,b";
    EXPECT_EQ(NextToken(",", text), "a");
    EXPECT_EQ(text, "b");
    EXPECT_EQ(NextToken(",", text), "b");
    EXPECT_EQ(text, "");
    EXPECT_EQ(NextToken(",", text), "");

    std::string_view blanks = "   ";
    EXPECT_EQ(NextToken(" ", blanks), "");
    EXPECT_EQ(blanks, "");

    std::string_view several = "12|34: 5";
    EXPECT_EQ(NextToken("|: ", several), "12");
    EXPECT_EQ(NextToken("|: ", several), "34");
    EXPECT_EQ(several, " 5");
    EXPECT_EQ(NextToken("|: ", several), "5");
}

TEST(SplitFields, TrimsAndStopsAtTheMaximum) {
    EXPECT_EQ(SplitFields("  a , b ,c  ", ",", 10), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitFields("a,b,c", ",", 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitFields("a,,c", ",", 5), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_TRUE(SplitFields("   ", ",", 5).empty());
    EXPECT_EQ(SplitFields("a|b", "|", 5), (std::vector<std::string>{"a", "b"}));
}

TEST(FolderEndings, AddAndRemoveOneSlash) {
    EXPECT_EQ(AddBackslash("/data"), "/data/");
    EXPECT_EQ(AddBackslash("/data/"), "/data/");
    EXPECT_EQ(AddBackslash(""), "/");
    EXPECT_EQ(RemoveBackslash("/data/"), "/data");
    EXPECT_EQ(RemoveBackslash("/data"), "/data");
}

TEST(ShortenPath, KeepsTheTailAndAsMuchOfTheStartAsFits) {
    const TextMeasure chars = [](std::string_view s) { return static_cast<double>(s.size()); };
    EXPECT_EQ(ShortenPath(chars, "/home/user/case.dat", 40), "/home/user/case.dat");
    // 19 characters into 15: the start is kept as far as it fits before ".../case.dat".
    EXPECT_EQ(ShortenPath(chars, "/home/user/case.dat", 15), "/ho.../case.dat");
    // Not even the tail fits: cut at the end.
    EXPECT_EQ(ShortenPath(chars, "/home/user/averyveryverylongname.dat", 10), ".../ave...");
    // A name's UTF-8 character (a umlaut, two bytes) is kept whole or cut whole.
    EXPECT_EQ(ShortenPath(chars, "/h\xC3\xA4\xC3\xA4x/case.dat", 15), "/h.../case.dat");
    EXPECT_EQ(ShortenPath(chars, "/home/user/\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4.dat", 10), ".../\xC3\xA4...");
    // A byte that is no UTF-8 is a character of its own.
    EXPECT_EQ(ShortenPath(chars, "/h\xE4\xE4\xE4xy/case.dat", 15), "/h\xE4.../case.dat");
}

TEST(CaseInsensitiveNames, CompareAsciiLettersWithoutCase) {
    EXPECT_TRUE(equalsNoCase("Rfi.plt", "RFI.PLT"));
    EXPECT_FALSE(equalsNoCase("Rfi.plt", "Rfi.plx"));
    EXPECT_TRUE(containsNoCase("XNAV@1234.PLT", "nav@"));
    EXPECT_TRUE(startsWithNoCase("Fm@ABC.txt", "fm@"));
    EXPECT_FALSE(startsWithNoCase("f", "fm@"));
}

}  // namespace
}  // namespace crv::common
