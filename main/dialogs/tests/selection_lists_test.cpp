/*
 * Checks the readers behind the two selection lists. ReadProponentList turns an FM search file
 * into keyed rows, and ListSort orders those rows by a header column. ListNavaids finds a nav@
 * plot file in a folder, reads its facility lines and the proponent line after the terminator, and
 * filters or marks facilities by edition. For both, the distance and antenna decisions come from a
 * NavaidRules value. NavaidRecordOfLine turns one facility line into a 72-character record.
 * Fixture files are built with fmLine and navLine and written with CR LF endings by TempDir.
 */
#include <gtest/gtest.h>

#include "crv/main/dialogs/navaid_selection.h"
#include "crv/main/dialogs/proponent_selection.h"
#include "facility_lines.h"
#include "test_support.h"

using namespace crv::main;
using crv::main::test::fmLine;
using crv::main::test::navLine;
using crv::main::test::TempDir;

namespace {

// The proponent line placed after " $$$" in every navaid file here; ListNavaids hands it back
// unchanged as proponentRecord.
const std::string kProponent = " WXYZ    101.500  39 10 00   77 30 00  50.0000   500";

// Facilities named "IN..." count as inside the widened area.
NavaidRules rulesByName() {
    NavaidRules r;
    // The distance rule decides purely by the name column's "IN" prefix. It also asserts that the
    // radius asked about is the 30 nmi selection limit.
    r.CheckNavaidDistance = [](int, double radius, double, double, const std::string& line) {
        EXPECT_EQ(radius, 30.0);
        return crv::formats::textAt(line, crv::formats::navaid_search_line::name).starts_with("IN");
    };
    // Any antenna description starting "17" yields type 9, everything else 0; the record tests
    // depend on this.
    r.GetAntennaType = [](const std::string& d) { return d.substr(0, 2) == "17" ? 9 : 0; };
    return r;
}

// The layout ListNavaids expects: a version line, then facility lines, then " $$$", then the
// proponent line. The refused-file cases drop parts of it.
std::vector<std::string> navFile(std::vector<std::string> facilities) {
    std::vector<std::string> lines{"CRV Version 5.0.6"};
    for (auto& f : facilities) lines.push_back(f);
    lines.push_back(" $$$");
    lines.push_back(kProponent);
    return lines;
}

}  // namespace

// Keys are "P" plus a four-digit count of non-empty lines, and columns show the frequency with
// three decimals and the position in degrees, minutes and seconds. ProponentRecordOf gives back
// the first 52 characters of the chosen line.
TEST(ProponentSelection, ItemsKeysAndRecord) {
    TempDir dir;
    const auto path = dir.write(
        "RfiSrch1.tmp", {fmLine("WAAA-FM", 99.1, "FREDERICK", "LIC"), "", fmLine("WBB", 101.5, "HAGERSTOWN", "CP ")});
    const ProponentList list = ReadProponentList(path);
    ASSERT_EQ(list.error, "");
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].key, "P0001");
    EXPECT_EQ(list.items[1].key, "P0002");  // the empty line is not counted
    EXPECT_EQ(list.items[1].columns[0], "WBB");
    EXPECT_EQ(list.items[1].columns[1], "101.500");
    EXPECT_EQ(list.items[1].columns[2], "CP ");
    EXPECT_EQ(list.items[1].columns[3], "N 39\xB0 20' 15\"");
    EXPECT_EQ(list.items[1].columns[4], "W 077\xB0 45' 40\"");
    EXPECT_EQ(list.items[1].columns[5], " MD  HAGERSTOWN");
    EXPECT_EQ(ProponentRecordOf(list, list.items[1]), fmLine("WBB", 101.5, "HAGERSTOWN", "CP ").substr(0, 52));
}

TEST(ProponentSelection, MissingOrEmptyFileIsAnError) {
    TempDir dir;
    EXPECT_NE(ReadProponentList(dir.folder() + "RfiSrch1.tmp").error, "");
    // A missing file gives some error text; a file holding only an empty line gives the exact "No
    // FM facilities found" text.
    EXPECT_EQ(ReadProponentList(dir.write("RfiSrch1.tmp", {""})).error, " No FM facilities found. ");
}

// A new ListSort sorts by frequency, ascending. Clicking the current column flips the direction;
// clicking another column moves to it and keeps the direction, so latitude descending puts "N 3"
// (A) first.
TEST(ListSort, HeaderClicksFlipOrChangeTheColumn) {
    std::vector<ProponentItem> items(3);
    items[0].columns = {"B", "101.500", "", "N 2", "", ""};
    items[1].columns = {"A", " 99.100", "", "N 3", "", ""};
    items[2].columns = {"C", "105.000", "", "N 1", "", ""};
    ListSort sort;  // frequency, ascending
    sort.apply(items);
    EXPECT_EQ(items[0].columns[0], "A");
    sort.clickHeader(1);
    EXPECT_TRUE(sort.descending);
    sort.apply(items);
    EXPECT_EQ(items[0].columns[0], "C");
    sort.clickHeader(3);  // latitude, the order stays descending
    EXPECT_EQ(sort.column, 3);
    EXPECT_TRUE(sort.descending);
    sort.apply(items);
    EXPECT_EQ(items[0].columns[0], "A");
}

// FLD keeps only the two facilities the rule puts inside (IBB, DDD), with no mark. SCI lists all
// five and marks the inside ones with "* ". Keys count every facility line, so IBB, the second
// line, is N0002 even though it is listed first. Type 8 lists as COM and type 5 as VOR.
TEST(NavaidSelection, EachEditionsThirtyMileRule) {
    TempDir dir;
    dir.write("nav@WXYZ.plt", navFile({navLine("IAA", 110.1, 0, "OUT ONE"), navLine("IBB", 109.3, 0, "IN TWO"),
                                       navLine("VCC", 112.0, 5, "OUT THREE"), navLine("DDD", 127.0, 8, "IN FOUR"),
                                       navLine("EEE", 113.0, 7, "OUT FIVE")}));
    const NavaidList field = ListNavaids(dir.folder(), "FLD", rulesByName());
    ASSERT_EQ(field.error, "");
    EXPECT_EQ(field.fileName, "nav@WXYZ.plt");
    EXPECT_EQ(field.proponentRecord, kProponent);
    ASSERT_EQ(field.items.size(), 2u);
    EXPECT_EQ(field.items[0].columns[0], "  IBB");  // no asterisk in the field edition
    EXPECT_EQ(field.items[0].key, "N0002");       // keys number every facility line
    EXPECT_EQ(field.items[1].columns[0], "  DDD");
    EXPECT_EQ(field.items[1].columns[2], "COM");
    EXPECT_EQ(ExplainText(field.items.size()),
              "Only the 2 navaids that actually\rfall within the 30 nmi limit are shown.");

    const NavaidList sci = ListNavaids(dir.folder(), "SCI", rulesByName());
    ASSERT_EQ(sci.items.size(), 5u);
    EXPECT_EQ(sci.items[0].columns[0], "  IAA");
    EXPECT_EQ(sci.items[1].columns[0], "* IBB");
    EXPECT_EQ(sci.items[2].columns[2], "VOR");
    EXPECT_EQ(sci.items[0].columns[2], "282");
    EXPECT_EQ(sci.items[0].columns[5], " VA  OUT ONE");
}

TEST(NavaidSelection, NothingInsideInTheFieldEdition) {
    TempDir dir;
    dir.write("nav@WXYZ.plt", navFile({navLine("IAA", 110.1, 0, "OUT ONE")}));
    const NavaidList list = ListNavaids(dir.folder(), "FLD", rulesByName());
    // With nothing inside the limit, FLD reports an error instead of an empty list.
    EXPECT_EQ(list.error, " No navaids were found that were within the \r search radius  of the current proponent. ");
}

// Each broken layout gives an error and no rows: no terminator, nothing after it, no version line,
// or an empty file. The file is named in capitals to show the search ignores letter case.
TEST(NavaidSelection, FilesThatWouldBeReadPastTheirEndAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    };
    const std::string f = navLine("IBB", 109.3, 0, "IN TWO");
    const Case cases[] = {
        {"no terminator", {"CRV Version 5.0.6", f}},
        {"no proponent line", {"CRV Version 5.0.6", f, " $$$"}},
        {"old layout", {f, " 999", kProponent}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("NAV@ABCD.PLT", c.lines);  // found without regard to letter case
        const NavaidList list = ListNavaids(dir.folder(), "SCI", rulesByName());
        EXPECT_NE(list.error, "") << c.what;
        EXPECT_TRUE(list.items.empty()) << c.what;
    }
    TempDir none;
    EXPECT_EQ(ListNavaids(none.folder(), "SCI", rulesByName()).error,
              " Could not find a navaid search file. \r Select \"Database Search\" or \"Manual Entry\" \r from the "
              "Navaid menu. ");
}

// The list and the record read a facility's kind from the numeric value of
// its type columns: the number the field starts with, 0 when none.
TEST(NavaidSelection, TheKindIsTheNumericValueOfTheTypeField) {
    struct Case {
        const char* field;
        const char* listed;  // column 2 of the list
        const char* arrayType;
    } cases[] = {{"8x", "COM", "37"}, {"08", "COM", "37"}, {"6x", "VOR", "36"},
                 {"x8", "282", " 9"}, {"  ", "282", " 9"}, {"4 ", "282", "35"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::string line = navLine("XYZ", 110.1, 0, "NAME");
        crv::formats::putText(line, crv::formats::navaid_line::serviceVolumeType, c.field);
        TempDir dir;
        dir.write("nav@WXYZ.plt", navFile({line}));
        const NavaidList list = ListNavaids(dir.folder(), "SCI", rulesByName());
        ASSERT_EQ(list.items.size(), 1u);
        EXPECT_EQ(list.items[0].columns[2], c.listed);
        EXPECT_EQ(NavaidRecordOfLine(line, rulesByName()).substr(54, 2), c.arrayType);
    }
}

// The record copies the line's first 50 characters, puts power at 50-52 and array type at 54-55,
// and ends with " 0". Types 0 and 3 give power 15 and type 9 through the antenna rule; 4 gives 1
// and 35; 6 gives 50 and 36; 8 and 9 give 50 and 37.
TEST(NavaidSelection, RecordByFacilityKind) {
    struct Case {
        int svType;
        const char* power;
        const char* arrayType;
    };
    // The localizer's antenna description starts "17 TRAVELING WAVE 6": the rules give 9.
    for (const Case& c : {Case{0, " 15", " 9"}, Case{3, " 15", " 9"}, Case{4, "  1", "35"}, Case{6, " 50", "36"},
                          Case{8, " 50", "37"}, Case{9, " 50", "37"}}) {
        const std::string line = navLine("XYZ", 110.1, c.svType, "NAME");
        const std::string r = NavaidRecordOfLine(line, rulesByName());
        ASSERT_EQ(r.size(), 72u);
        EXPECT_EQ(r.substr(50, 3), c.power) << c.svType;
        EXPECT_EQ(r.substr(54, 2), c.arrayType) << c.svType;
        EXPECT_EQ(r.substr(0, 50), line.substr(0, 50));
        EXPECT_EQ(r.substr(70, 2), " 0");
    }
}
