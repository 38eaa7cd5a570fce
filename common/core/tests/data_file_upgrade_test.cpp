/*
 * Checks that upgrading a case data file rewrites each older layout on disk into the current one,
 * byte for byte, and saves the original bytes beside it. It also checks that a file it cannot
 * parse or cannot read is refused and left untouched. Each test copies fixtures from the test data
 * folder into a scratch folder, runs the read-then-upgrade helper, and compares whole files. A
 * backup takes the file's stem plus "_old", or "_old2" when "_old" is already taken.
 */
#include "crv/common/data_file_upgrade.h"

#include <gtest/gtest.h>

#include "crv/common/file_system.h"
#include "crv/formats/case_data_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "crv/testing/special_files.h"
#include "test_support.h"

namespace crv::common {
namespace {

using crv::formats::GetFileVersion;
using testing::readBytes;
using testing::ScratchFolder;

// Fixture paths are built by plain concatenation (kData + name + ".dat"), so this prefix must end
// with a path separator.
const std::string kData = CRV_TEST_DATA;

// The file read once by the case file's unit, then upgraded on disk from
// that reading, as the editor and a run do it.
crv::platform::Expected<void> upgrade(const std::string& path) {
    auto file = crv::formats::readCaseFile(path);
    // A read failure is returned as it is, and UpgradeDataFile is never reached, so nothing beside
    // the file is written.
    if (!file) return crv::platform::makeError(file.error());
    return UpgradeDataFile(path, *file);
}

// Each parameter pairs a fixture stem with the version GetFileVersion must report for its first
// line; -1 marks the oldest layout, which has no version line.
class Upgrade : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(Upgrade, BringsEachOldLayoutToTheCurrentOneAndKeepsTheOriginal) {
    const auto& [name, version] = GetParam();
    ScratchFolder dir;
    const std::string original = readBytes(kData + name + ".dat");
    const std::string path = dir / "case.dat";
    testing::writeBytes(path, original);
    // The fixtures use CRLF line ends, so the first line ends at the first '\r'; with no '\r',
    // find gives npos and substr keeps the whole text.
    const auto firstLine = original.substr(0, original.find('\r'));
    // This asserts on the fixture itself, so a fixture whose version line has drifted stops the
    // test instead of exercising the wrong layout.
    ASSERT_EQ(GetFileVersion(firstLine), version);
    auto done = upgrade(path);
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(readBytes(path), readBytes(kData + name + "_expected.dat"));
    // The backup name comes from the stem of "case.dat" and must hold the untouched original.
    EXPECT_EQ(readBytes(dir / "case_old.dat"), original);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Upgrade,
                         ::testing::Values(std::make_pair(std::string("upgrade_oldest"), -1),
                                           std::make_pair(std::string("upgrade_v0"), 0),
                                           std::make_pair(std::string("upgrade_v0b"), 0),
                                           std::make_pair(std::string("upgrade_v1"), 1)));

TEST(UpgradeDataFile, RefusesAFileThatIsNoCaseFileAndLeavesItByteIdentical) {
    ScratchFolder dir;
    // A facility database opened as a case: no version line, no "999", no options line.
    const std::string database =
        "3807722 WAAA    101.100 38 10 00  77 20 00  3.0000  500\r\n"
        "3807723 WBBB    102.100 38 11 00  77 21 00  1.0000  300\r\n";
    const std::string path = dir / "FMALL.dat";
    testing::writeBytes(path, database);
    // The database has no version line, no "999" and no options line; it must be refused with no
    // backup made.
    EXPECT_FALSE(upgrade(path));
    EXPECT_EQ(readBytes(path), database);
    EXPECT_FALSE(testing::existsAt(dir / "FMALL_old.dat"));

    struct Case {
        std::string text;
        int version;
    } broken[] = {
        {"CRV Version 5.0.1\r\n nav\r\n rf\r\n", 1},              // no terminator
        {"CRV Version 5.0.1\r\n nav\r\n $$$$\r\n", 1},            // no options line
        {"CRV Version 5.0.0\r\n nav\r\n $$$$\r\n  0  1\r\n", 0},  // no case line
        {" nav\r\n 999\r\n  0  1\r\n", -1},                       // oldest, no case line
        {"", -1},
    };
    // Each row's version is asserted first, so a failure points at the row's missing part and not
    // at version detection. The empty text gives npos, stays empty and reads as version -1.
    for (const auto& c : broken) {
        testing::writeBytes(path, c.text);
        ASSERT_EQ(GetFileVersion(c.text.substr(0, c.text.find('\r'))), c.version) << c.text;
        auto result = upgrade(path);
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(readBytes(path), c.text);
        EXPECT_FALSE(testing::existsAt(dir / "FMALL_old.dat"));
    }
}

// A backup already at "case_old.dat" is kept as it was, and the new original goes to
// "case_old2.dat".
TEST(UpgradeDataFile, KeepsAnEarlierBackup) {
    ScratchFolder dir;
    const std::string original = readBytes(kData + "upgrade_v1.dat");
    testing::writeBytes(dir / "case.dat", original);
    testing::writeBytes(dir / "case_old.dat", "the first original");
    ASSERT_TRUE(upgrade(dir / "case.dat"));
    EXPECT_EQ(readBytes(dir / "case_old.dat"), "the first original");
    EXPECT_EQ(readBytes(dir / "case_old2.dat"), original);
    EXPECT_EQ(readBytes(dir / "case.dat"), readBytes(kData + "upgrade_v1_expected.dat"));
}

// Upgrading the expected output of an upgrade changes no byte and writes no backup, so running an
// upgrade twice is harmless.
TEST(UpgradeDataFile, LeavesACurrentFileAlone) {
    ScratchFolder dir;
    const std::string current = readBytes(kData + "upgrade_v1_expected.dat");
    testing::writeBytes(dir / "case.dat", current);
    ASSERT_TRUE(upgrade(dir / "case.dat"));
    EXPECT_EQ(readBytes(dir / "case.dat"), current);
    EXPECT_FALSE(testing::existsAt(dir / "case_old.dat"));
}

// A file that cannot be read is said as such, naming it, and nothing is
// written beside it.
TEST(UpgradeDataFile, RefusesWhatItCannotReadAndWritesNothing) {
    for (const auto& special : crv::testing::specialFiles()) {
        SCOPED_TRACE(special.what);
        ScratchFolder dir;
        // The name is appended directly, so path() ends with a separator.
        const std::string path = dir.path() + "case.dat";
        // A kind of special file the platform cannot create is skipped.
        if (!special.make(path)) continue;
        const auto done = upgrade(path);
        ASSERT_FALSE(done);
        // rfind(prefix, 0) == 0 is a starts-with test: the error must begin with the verb
        // immediately followed by the path.
        EXPECT_EQ(done.error().rfind(special.verb + path, 0), 0u) << done.error();
        EXPECT_FALSE(FileExists(dir.path() + "case_old.dat"));
    }
}

}  // namespace
}  // namespace crv::common
