// The case file's lines as a run and the search workflow read them, and the
// version of a case file from its first line.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"

namespace crv::formats {
namespace {

using Kind = OptionsFault::Kind;

TEST(CaseLines, OptionsValuesAreReadInARowWhateverTheirColumns) {
    for (const char* line : {"  1  0 40  2  3  2  3000  45  1000 500  1  0", "1,0,40,2,3,2,3000,45,1000,500,1,0",
                             "1 0 40 2 3 2 3000.0 45 1000 500 1 0 extra"}) {
        const auto o = readOptionsValues(line);
        ASSERT_TRUE(o) << line;
        EXPECT_EQ(o->gridType, 1);
        EXPECT_EQ(o->antennaRejection, 40);
        EXPECT_EQ(o->outputStyle, 2);
        EXPECT_DOUBLE_EQ(o->gridAltitudeFt, 3000.0);
        EXPECT_DOUBLE_EQ(o->gridAngleDeg, 45.0);
        EXPECT_DOUBLE_EQ(o->verticalIncrementFt, 500.0);
        EXPECT_EQ(o->observeIcaoMinimum, 0);
    }
}

TEST(CaseLines, TheFirstOptionsValueThatFailsIsNamed) {
    struct Case {
        const char* line;
        Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {"  1  0 40  2  3  2  3000  45  1000 500  1", Kind::TooFewValues, ""},
        {"", Kind::TooFewValues, ""},
        {"  1  0 40  2  3  2  3000  45  1000 500  1.5  0", Kind::NotANumber, "1.5"},
        {"  1  0 40  2  3  2  3000  45  1000 500  1  32768", Kind::NotANumber, "32768"},
        {"  -32769  0 40  2  3  2  3000  45  1000 500  1  0", Kind::NotANumber, "-32769"},
        {"  1  0 40  2  3  2  3O00  45  1000 500  1  0", Kind::NotANumber, "3O00"},
        {"  1  0 40  2  3  2  nan  45  1000 500  1  0", Kind::NotANumber, "nan"},
        {"  1  0 40  2  3  2  1e300  45  1000 500  1  0", Kind::OutOfRange, "1e300"},
        {"  1  0 40  2  3  2  3000  -2e30  1000 500  1  0", Kind::OutOfRange, "-2e30"},
        // Read in order: the altitude's fault comes before the later ones.
        {"  1  0 40  2  3  2  1e31  4x  1000 500  1.5  0", Kind::OutOfRange, "1e31"},
        {"  1  x 40  2  3  2  1e31  45  1000 500  1  0", Kind::NotANumber, "x"},
    };
    for (const auto& c : cases) {
        OptionsFault fault;
        fault.kind = Kind::NotANumber;
        EXPECT_FALSE(readOptionsValues(c.line, &fault)) << c.line;
        EXPECT_EQ(fault.kind, c.kind) << c.line;
        EXPECT_EQ(std::string(fault.text), c.text) << c.line;
    }
    // At the edges of what they may hold.
    const auto edge = readOptionsValues("-32768 32767 0 0 0 0 1e30 -1e30 0 0 0 0");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->gridType, -32768);
    EXPECT_EQ(edge->intermodType, 32767);
    EXPECT_DOUBLE_EQ(edge->gridAltitudeFt, 1e30);
}

TEST(CaseLines, TheTerminatorIsTheCallSignFieldHoldingOnlyDollarSigns) {
    struct Case {
        std::string line;
        bool terminator;
    };
    const Case cases[] = {
        {kRfSourceTerminator, true},
        {" $$$$   ", true},
        {" $$$$      98.100 garbage", true},
        {std::string(" $$$$") + '\0' + '\0', true},
        {"$$$$", false},
        {" $$$$X", false},
        {" $$$", false},
        {"  $$$$", false},
        {" WAAA-FM  98.100", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isRfSourceTerminator(c.line), c.terminator) << '"' << c.line << '"';
}

TEST(CaseLines, TheSearchWorkflowReadsEveryNumberAsItsLeadingNumber) {
    // What the search writes: a navaid record and RF-source search lines,
    // asterisks where a number did not fit its columns.
    std::string record = " ILX 123 110.100";
    putText(record, navaid_line::latitude, " 40 30 15");
    putText(record, navaid_line::longitude, " -75 20 30");
    putText(record, navaid_line::serviceVolumeRadius, " 18");
    putText(record, navaid_line::serviceVolumeHeight, " 4500");
    putText(record, navaid_record::backCourse, " 0");
    const auto n = readNavaidFields(record);
    EXPECT_EQ(n.identifier, "ILX");
    EXPECT_DOUBLE_EQ(n.frequencyMHz, 110.1);
    EXPECT_EQ(n.latitude.degrees, 40);
    EXPECT_FALSE(n.latitude.negative);
    EXPECT_EQ(n.longitude.degrees, 75);
    EXPECT_TRUE(n.longitude.negative);
    EXPECT_EQ(n.longitude.seconds, 30);
    EXPECT_DOUBLE_EQ(n.serviceVolumeRadiusNmi, 18.0);
    EXPECT_DOUBLE_EQ(n.serviceVolumeHeightFt, 4500.0);

    struct Case {
        const char* frequency;  // columns 10-16
        double read;
    };
    const Case cases[] = {
        {"*******", 0.0}, {" 98.1ab", 98.1}, {"       ", 0.0}, {"  1E2  ", 100.0}, {"-88.500", -88.5}};
    for (const auto& c : cases) {
        std::string line = " WAAA-FM";
        putText(line, rf_source_line::frequency, c.frequency);
        putText(line, rf_source_line::erp, "********");
        putText(line, rf_source_line::licenceStatus, "LIC");
        const auto s = readRfSourceFields(line);
        EXPECT_DOUBLE_EQ(s.frequencyMHz, c.read) << c.frequency;
        EXPECT_EQ(s.callSign, "WAAA-FM");
        EXPECT_DOUBLE_EQ(s.erpKw, 0.0);
        EXPECT_EQ(s.licenceStatus, "LIC");
        EXPECT_FALSE(readRfSourceLine(line) && std::string(c.frequency) == "*******");
    }
}

// Every field a writer cut, in column order, so a caller that may cut a text
// but never a number finds the number behind a text cut before it.
TEST(CaseLines, WritersNameEveryFieldTheyCut) {
    const NavaidLine navaid{"ABCDE", 90, 1234.5678, {38, 51, 12}, {77, 2, 3}, 100, 9000, 15, 38, 123, 18, 6000};
    std::vector<FieldCut> cuts{{"left from before", {1, 1}}};
    const std::string line = writeNavaidLine(navaid, false, &cuts);
    // Each field as the layout puts it, the cut ones at their first characters.
    const std::string expected = std::string(" ABC") + " " + " 90" + " " + "1234.56" + " " + " 38 51 12" + " " +
                                 "  77 02 03" + " " + "  100" + " " + " 9000" + " " + " 15" + " " + "38" + " " + "12" +
                                 " " + " 18" + " " + " 6000";
    EXPECT_EQ(line, expected);
    ASSERT_EQ(cuts.size(), 3u);
    const struct {
        const char* name;
        int first, last;
    } named[] = {{"Navaid ID", 2, 4}, {"Frequency", 10, 16}, {"Service Volume Type", 58, 59}};
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_EQ(cuts[i].name, named[i].name);
        EXPECT_EQ(cuts[i].columns.first, named[i].first);
        EXPECT_EQ(cuts[i].columns.last, named[i].last);
    }
    // Trailing blanks of a text only pad; nothing cut, nothing listed.
    writeCaseLine({"CASE" + std::string(20, ' '), "SITE", "03/14/24", 30}, &cuts);
    EXPECT_TRUE(cuts.empty());
}

// A position as its field holds it: whole seconds, halves to the even one,
// carried; the sign only where something is left to carry it.
TEST(CaseLines, PositionsAreHeldAsTheirFieldsHoldThem) {
    struct Case {
        double degrees;
        DmsField field;
        int width;
        const char* text;
    } cases[] = {
        {38 + 51 / 60.0 + 12 / 3600.0, {38, 51, 12, false}, 9, " 38 51 12"},
        {-(151 + 12 / 60.0 + 30 / 3600.0), {151, 12, 30, true}, 10, "-151 12 30"},
        {-0.5, {0, 30, 0, true}, 9, " -0 30 00"},
        {-1.0e-7, {0, 0, 0, false}, 10, "   0 00 00"},
        {10 + 12.5 / 3600.0, {10, 0, 12, false}, 9, " 10 00 12"},
        {10 + 13.5 / 3600.0, {10, 0, 14, false}, 9, " 10 00 14"},
        {10 + 59 / 60.0 + 59.6 / 3600.0, {11, 0, 0, false}, 9, " 11 00 00"},
        {-100, {100, 0, 0, true}, 9, "-100 00 00"},  // wider than a latitude's field
        {1.0e300, {INT_MAX, 0, 0, false}, 10, "2147483647 00 00"},
        {1.0 / 0.0, {INT_MAX, 0, 0, false}, 10, "2147483647 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const DmsField f = dmsFieldOf(c.degrees);
        EXPECT_EQ(f.degrees, c.field.degrees);
        EXPECT_EQ(f.minutes, c.field.minutes);
        EXPECT_EQ(f.seconds, c.field.seconds);
        EXPECT_EQ(f.negative, c.field.negative);
        EXPECT_EQ(dmsFieldText(f, c.width), c.text);
    }
}

TEST(CaseLines, TheCheckedMarkEndsTheNavaidLine) {
    const std::string line69 = " ABC 275 108.100  39 20 15   77 45 40   420  9000  15 38  0   0     0";
    EXPECT_TRUE(hasCheckedMark(line69 + " \x7f"));
    EXPECT_TRUE(hasCheckedMark(" ILX\x7f"));
    EXPECT_FALSE(hasCheckedMark(line69));
    EXPECT_FALSE(hasCheckedMark(line69 + "  "));
    EXPECT_FALSE(hasCheckedMark(line69 + " \x7f "));
    EXPECT_FALSE(hasCheckedMark(""));
}

TEST(GetFileVersion, ReadsTheLastNumberOfTheVersionText) {
    struct Case {
        const char* line;
        int version;
    } cases[] = {
        {"CRV Version 5.0.6", 2},
        {"CRV Version 5.0.2", 2},
        {"CRV Version 5.0.9", 2},
        {"CRV Version 5.0.1", 1},
        {"CRV Version 5.0.0", 0},
        {"CRV Version 5.0.6 ", 2},
        {"CRV Version 5.0.6\r", 2},
        {" CRV Version 5.0.1  ", 1},
        {" ILX  270  109.50  38 30 00", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFileVersion(c.line), c.version) << c.line;
}

// A run reads the versions whose lines hold today's columns, and no later
// one; the others are upgraded or refused.
TEST(GetFileVersion, ARunReadsTheVersionsFrom502To506) {
    const std::pair<const char*, bool> cases[] = {
        {"CRV Version 5.0.1", false}, {"CRV Version 5.0.2", true},
        {"CRV Version 5.0.4", true},  {"CRV Version 5.0.6", true},
        {"CRV Version 5.0.6 ", true}, {"CRV Version 5.0.7", false},
        {"crv version 5.0.6", false}, {"", false},
        {" ILX 123 110.100", false},
    };
    for (const auto& [line, read] : cases) EXPECT_EQ(isRunVersion(line), read) << line;
}

}  // namespace
}  // namespace crv::formats
