// The case file's lines as a run and the search workflow read them, and the
// version of a case file from its first line.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "crv/formats/case_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/formats/search_map_files.h"
#include "test_support.h"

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

// Page lines as the writers lay them out.
const std::string kNavaid = " ILX 123 110.100  40 30 15   75 20 30   500  8000  15  0  0  18  4500";
const std::string kSource = " WAAA-FM 101.100  40 35 00   75 25 00  50.0000   800 12  3  45  1 LIC     0";
const std::string kOptions = "  1  0 40  2  3  2  3000  45 1000 500  1  0";
const std::string kCaseLine = " ILX TEST CASE   Lakeside Municipal        01/02/24 30";

std::string withAt(std::string line, int column, char c) {
    if (line.size() < static_cast<std::size_t>(column)) line.resize(static_cast<std::size_t>(column), ' ');
    line[static_cast<std::size_t>(column - 1)] = c;
    return line;
}

// A digit in a blank column of a line's layout, the one before or after a
// field or between a position's degrees, minutes and seconds, is a value that
// ran past its columns: the record refuses the line, naming that column,
// and so does every typed reader over it. In any other blank column (a
// field's padding, column 1, past the last field) it is part of a value or
// no part of the layout.
TEST(CaseLines, ACharacterInABlankColumnOfTheLayoutIsRefused) {
    const struct {
        CaseLineKind kind;
        std::string line;
        std::vector<int> blanks;
    } layouts[] = {
        {CaseLineKind::RfSource, kSource, {9, 17, 21, 24, 27, 32, 35, 38, 47, 53, 56, 59, 63, 66, 70}},
        {CaseLineKind::Navaid, kNavaid, {5, 9, 17, 21, 24, 27, 32, 35, 38, 44, 50, 54, 57, 60, 64}},
        {CaseLineKind::Options, kOptions, {4, 7, 10, 13, 16, 19, 25, 29, 34, 38, 41}},
        {CaseLineKind::Case, kCaseLine, {17, 43, 52}},
    };
    for (const auto& layout : layouts) {
        ASSERT_FALSE(blankColumnFault(layout.line, layout.kind)) << layout.line;
        ASSERT_TRUE(caseLineFields(layout.line, layout.kind)) << layout.line;
        std::vector<int> refused;
        for (int column = 1; column <= static_cast<int>(layout.line.size()) + 3; ++column) {
            if (column <= static_cast<int>(layout.line.size()) &&
                layout.line[static_cast<std::size_t>(column - 1)] != ' ')
                continue;
            const std::string line = withAt(layout.line, column, '1');
            CaseLineFault fault;
            const bool read = caseLineFields(line, layout.kind, &fault).has_value();
            if (read) continue;
            refused.push_back(column);
            EXPECT_EQ(fault.kind, CaseLineFault::Kind::RunsPastColumns) << line;
            EXPECT_EQ(fault.column, column) << line;
            EXPECT_EQ(blankColumnFault(line, layout.kind)->column, column) << line;
            // The typed readers read through the record.
            CaseLineFault typed;
            const bool typedRead = layout.kind == CaseLineKind::Navaid
                                       ? readNavaidLine(line, nullptr, &typed).has_value()
                                   : layout.kind == CaseLineKind::RfSource ? readRfSourceLine(line, &typed).has_value()
                                   : layout.kind == CaseLineKind::Case     ? readCaseLine(line, &typed).has_value()
                                                                           : false;
            EXPECT_FALSE(typedRead) << line;
            if (layout.kind != CaseLineKind::Options) {
                EXPECT_EQ(typed.column, column) << line;
            }
        }
        EXPECT_EQ(refused, layout.blanks) << layout.line;
    }
}

// The field named is the one whose value ran into the column: a number
// reaches out to the left, a text to the right.
TEST(CaseLines, TheFieldThatRanPastItsColumnsIsNamed) {
    auto at = [](std::string line, int first, int last, const std::string& text) {
        line.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1), text);
        return line;
    };
    const struct {
        CaseLineKind kind;
        std::string line;
        int column;
        const char* field;
    } cases[] = {
        // 1030.0000 kW one column early: read by the ERP's columns, 30.0000.
        {CaseLineKind::RfSource, at(kSource, 38, 46, "1030.0000"), 38, "Effective Radiated Power"},
        {CaseLineKind::RfSource, at(kSource, 2, 9, "WAAAA-FM"), 9, "Call Letters"},
        {CaseLineKind::RfSource, at(kSource, 2, 16, "WBB    1101.100"), 9, "Frequency"},
        {CaseLineKind::RfSource, at(kSource, 18, 26, "  40351 0"), 21, "Latitude"},
        {CaseLineKind::RfSource, at(kSource, 67, 70, "LICX"), 70, "License Status"},
        {CaseLineKind::Navaid, at(kNavaid, 2, 5, "ILXY"), 5, "Navaid ID"},
        {CaseLineKind::Navaid, at(kNavaid, 64, 69, "145000"), 64, "Service Volume Height"},
        // Written one column late: its last digit in the blank after it.
        {CaseLineKind::Options, at(kOptions, 35, 38, "1000"), 38, "Vertical Increment"},
        {CaseLineKind::Case, at(kCaseLine, 44, 53, "01/02/2024"), 52, "Date"},
    };
    for (const auto& c : cases) {
        const auto fault = blankColumnFault(c.line, c.kind);
        ASSERT_TRUE(fault) << c.line;
        EXPECT_EQ(fault->column, c.column) << c.line;
        EXPECT_STREQ(caseFieldName(c.kind, fault->field), c.field) << c.line;
    }
    EXPECT_EQ(runsPastColumnsText("line 3", "Frequency"), "In line 3 the value of \"Frequency\" runs past its columns");
}

// The emitter map reads a case file's lines through the same records: a
// line one of them refuses is not drawn from values read cut.
TEST(CaseLines, TheEmitterMapRefusesALineTheRecordRefuses) {
    const std::string folder = crv::test::scratchFolder("emitter-map");
    const std::string path = folder + "Rfi.plt";
    auto caseWith = [&](const std::string& source) {
        return std::string(kVersionText) + "\r\n" + kNavaid + "\r\n" + source + "\r\n $$$$\r\n" + kOptions + "\r\n" +
               kCaseLine + "\r\n";
    };
    crv::test::writeBytes(path, caseWith(kSource));
    const auto map = readEmitterMap(path);
    ASSERT_TRUE(map) << map.error();
    ASSERT_EQ(map->sources.size(), 1u);
    EXPECT_TRUE(map->sources[0].readable);
    EXPECT_EQ(map->sources[0].proponentStatus, 1);
    EXPECT_DOUBLE_EQ(map->searchRadiusNmi, 30.0);

    std::string wide = kSource;
    wide.replace(37, 9, "1030.0000");
    crv::test::writeBytes(path, caseWith(wide));
    const auto refused = readEmitterMap(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Invalid search plot file " + path +
                                   ": In line 3 the value of \"Effective Radiated Power\" runs past its columns");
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
