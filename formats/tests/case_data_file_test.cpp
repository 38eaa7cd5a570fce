// The case data file read whole, once: the layout it is in, its lines in the
// current layout, its checked mark and its stations, the file left as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crv/formats/case_data_file.h"
#include "crv/formats/file_lines.h"
#include "test_support.h"

namespace crv::formats {
namespace {

using crv::test::readBytes;
using crv::test::writeBytes;

// The upgrade's goldens: old layouts and what each becomes.
const std::string kUpgrades = std::string(CRV_SOURCE_DIR) + "/common/core/tests/data/";

// A file already in the current layout: version line, a navaid line ending in the checked mark,
// one RF-source line, the terminator, options and case lines, all ended by CR LF. It also serves
// as its own expected conversion, since a current file's lines should come back unchanged.
const std::string kCurrent =
    "CRV Version 5.0.6\r\n"
    " ABC 275 108.100  39 20 15   77 45 40   420  9000  15 38  0   0     0 \x7f\r\n"
    " QKAA    106.100  39 21 18   77 38 02  50.0000  1378 13  1  30  0 LIC     0\r\n"
    " $$$$\r\n"
    "  1  1  1  1  1  1  1000   0 2000 500  0  0\r\n"
    " CASE            SITE                      03/14/24 30\r\n";

// Each case is written to disk, read once with readCaseFile, and checked on every member of the
// result: the raw bytes, the lines as split, the layout number, the checked mark and the converted
// lines or their error.
TEST(CaseDataFile, ReadsEachLayoutOnceWithItsMarkAndItsLinesInTheCurrentLayout) {
    const std::string dir = crv::test::scratchFolder("case_data_file");
    struct Case {
        const char* what;
        std::string bytes;
        int version;
        bool checked;
        // An empty optional means readCaseFile still succeeds but holds an error in lines, while
        // the bytes, version and mark are read all the same.
        std::optional<std::string> current;  // the lines in the current layout, as a file; none: no conversion
    } cases[] = {
        {"current, checked", kCurrent, 2, true, kCurrent},
        {"current, LF, unchecked", "CRV Version 5.0.2\n ABC 275\n WAAA\n", 2, false,
         "CRV Version 5.0.2\r\n ABC 275\r\n WAAA\r\n"},
        {"letter case of the version line", "crv version 5.0.6\r\n ILX\x7f\r\n", 2, true,
         "crv version 5.0.6\r\n ILX\x7f\r\n"},
        {"layout 1", readBytes(kUpgrades + "upgrade_v1.dat"), 1, false,
         readBytes(kUpgrades + "upgrade_v1_expected.dat")},
        {"layout 0", readBytes(kUpgrades + "upgrade_v0.dat"), 0, false,
         readBytes(kUpgrades + "upgrade_v0_expected.dat")},
        {"oldest layout", readBytes(kUpgrades + "upgrade_oldest.dat"), -1, false,
         readBytes(kUpgrades + "upgrade_oldest_expected.dat")},
        // Marked, but no case data file: the mark and the layout still read.
        {"layout 1 without its end line", "CRV Version 5.0.1\r\n ILX 270 109.500\x7f\r\n WAAA\r\n", 1, true,
         std::nullopt},
        {"oldest layout without its options line", " ILX 270 109.500\x7f\n WAAA\n 999\n", -1, true, std::nullopt},
        {"empty", "", -1, false, std::nullopt},
        {"version line only", "CRV Version 5.0.6\x7f\r\n", 2, false, "CRV Version 5.0.6\x7f\r\n"},
    };
    // Every case writes to the same path, so each write replaces the previous case's file before
    // it is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "case.dat";
        writeBytes(path, c.bytes);
        const auto file = readCaseFile(path);
        // The read as a whole should fail only when the file cannot be opened. A layout that
        // cannot be converted is reported through lines instead.
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->bytes, c.bytes);
        // The lines as read must match splitLines of the raw bytes, whatever the layout or its
        // conversion.
        EXPECT_EQ(file->linesAsRead, splitLines(c.bytes));
        EXPECT_EQ(file->version, c.version);
        EXPECT_EQ(file->checked, c.checked);
        // The error text is streamed only when lines holds none, so a mismatch shows why the
        // conversion was refused.
        ASSERT_EQ(file->lines.has_value(), c.current.has_value()) << (file->lines ? "" : file->lines.error());
        if (c.current) {
            EXPECT_EQ(*file->lines, splitLines(*c.current));
        }
        // Older layouts are converted in memory only, so the bytes on disk must equal the bytes
        // written, even for layouts 0, 1 and the oldest.
        EXPECT_EQ(readBytes(path), c.bytes);  // reading never writes
    }
}

TEST(CaseDataFile, AFileThatCannotBeReadIsRefusedNamingIt) {
    const std::string dir = crv::test::scratchFolder("case_data_file_missing");
    const auto file = readCaseFile(dir + "gone.dat");
    ASSERT_FALSE(file);
    // rfind at position 0 returning 0 checks that the message starts with "Could not open", the
    // full path and a colon, leaving the system's reason after it unchecked.
    EXPECT_EQ(file.error().rfind("Could not open " + dir + "gone.dat: ", 0), 0u) << file.error();
}

TEST(CaseDataFile, WritesTheLinesWithCrLf) {
    const std::string path = crv::test::scratchFolder("case_data_file_write") + "case.dat";
    // The file starts with LF-ended text, so the check after the write shows that it was replaced
    // whole, not appended to.
    writeBytes(path, "what the user had\n");
    ASSERT_TRUE(writeCaseFile(path, {"CRV Version 5.0.6", " ABC", " $$$$"}));
    // Every line, the last included, ends in CR LF.
    EXPECT_EQ(readBytes(path), "CRV Version 5.0.6\r\n ABC\r\n $$$$\r\n");
}

// The stations a run's plot names number: every RF-source line, in order,
// up to where the run stops reading them.
TEST(CaseDataFile, StationsAreTheLinesARunNumbers) {
    const std::string dir = crv::test::scratchFolder("case_data_file_stations");
    using Stations = std::vector<std::pair<std::string, double>>;
    // An empty stations optional means caseStations has nothing to number. In these cases that is
    // a file with no navaid line. An empty vector instead means a navaid line with no RF-source
    // lines after it.
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Stations> stations;
    } cases[] = {
        {"current layout, the ignored station too",
         "CRV Version 5.0.6\r\n ILX 270 109.500\r\n WAAA    101.500  39 00 00\r\n"
         " KBBB-FM  99.125  39 00 00   76 00 00   1.0000   100  0  0   0  2\r\n $$$$\r\n  1  2\r\n",
         Stations{{"WAAA", 101.5}, {"KBBB-FM", 99.125}}},
        {"a call sign that only begins with the dollar signs is a station",
         "CRV Version 5.0.6\r\n ILX\r\n WAAA    101.500\r\n $$$$AB  102.500\r\n WCCC    107.9\r\n $$$$\r\n",
         Stations{{"WAAA", 101.5}, {"$$$$AB", 102.5}, {"WCCC", 107.9}}},
        {"a file that ends before its terminator", "CRV Version 5.0.6\r\n ILX\r\n WAAA    101.500\r\n",
         Stations{{"WAAA", 101.5}}},
        {"oldest layout: its own columns, up to 999",
         " ILX 270\r\n     ZZZZ  100.10\r\n     AB    88.5\r\n 999\r\n     NOT  100.00\r\n",
         Stations{{"ZZZZ", 100.1}, {"AB  ", 88.5}}},
        {"oldest layout, navaid line only", " ILX 270\r\n", Stations{}},
        {"no navaid line", "CRV Version 5.0.6\r\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites Rfi.plt and is then read through readCaseFile, so caseStations
        // works from the same result a run holds.
        writeBytes(dir + "Rfi.plt", c.bytes);
        const auto file = readCaseFile(dir + "Rfi.plt");
        ASSERT_TRUE(file);
        const auto stations = caseStations(*file);
        ASSERT_EQ(stations.has_value(), c.stations.has_value());
        // has_value was already checked to match the expected case, so a case expecting no
        // stations has nothing left to compare.
        if (!stations) continue;
        Stations got;
        // Only the call sign and frequency are compared, as pairs, so one EXPECT_EQ covers the
        // whole list in order.
        for (const auto& s : *stations) got.emplace_back(s.callSign, s.frequencyMHz);
        EXPECT_EQ(got, *c.stations);
    }
}

}  // namespace
}  // namespace crv::formats
