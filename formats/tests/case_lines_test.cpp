// The case file's lines as a run and the search workflow read them, and the
// version of a case file from its first line.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace crv::formats
