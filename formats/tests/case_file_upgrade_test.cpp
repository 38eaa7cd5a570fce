// A case file of an earlier layout rewritten on disk from its one reading:
// the bytes it was read from go beside it under a backup name nobody holds,
// and with no such name left nothing is written at all.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "crv/formats/case_data_file.h"
#include "crv/formats/case_file_upgrade.h"
#include "test_support.h"

namespace crv::formats {
namespace {

using crv::test::readBytes;
using crv::test::writeBytes;

// The upgrade's goldens: an old layout and what it becomes.
const std::string kUpgrades = std::string(CRV_SOURCE_DIR) + "/common/core/tests/data/";

TEST(BackupName, PutsOldAndItsNumberBeforeTheExtensionOfTheFileName) {
    struct Case {
        const char* path;
        int n;
        const char* backup;
    } cases[] = {
        {"/cases/case.dat", 1, "/cases/case_old.dat"},  {"/cases/my.case.dat", 1, "/cases/my.case_old.dat"},
        {"/my.cases/case", 1, "/my.cases/case_old"},    {"case", 1, "case_old"},
        {"/cases/case.dat", 2, "/cases/case_old2.dat"}, {"/my.cases/case", 99, "/my.cases/case_old99"},
        {"/cases/.dat", 1, "/cases/_old.dat"},
    };
    for (const auto& c : cases) EXPECT_EQ(backupName(c.path, c.n), c.backup) << c.path << " " << c.n;
}

TEST(UpgradeCaseFile, KeepsTheOriginalUnderTheFirstNameNotTaken) {
    const std::string dir = crv::test::scratchFolder("case_file_upgrade");
    const std::string path = dir + "case.dat";
    const std::string original = readBytes(kUpgrades + "upgrade_v1.dat");
    writeBytes(path, original);
    const auto file = readCaseFile(path);
    ASSERT_TRUE(file) << file.error();

    // Names the caller's lookup holds taken, though no such file is here.
    const std::set<std::string> held{dir + "case_old.dat", dir + "case_old2.dat"};
    std::vector<std::string> asked;
    const auto done = upgradeCaseFile(path, *file, [&](const std::string& name) {
        asked.push_back(name);
        return held.count(name) > 0;
    });
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(asked, (std::vector<std::string>{dir + "case_old.dat", dir + "case_old2.dat", dir + "case_old3.dat"}));
    EXPECT_EQ(crv::testing::folderEntries(dir),
              (std::map<std::string, std::string>{{"case.dat", readBytes(kUpgrades + "upgrade_v1_expected.dat")},
                                                  {"case_old3.dat", original}}));
}

TEST(UpgradeCaseFile, WritesNothingWhenEveryBackupNameIsTaken) {
    const std::string dir = crv::test::scratchFolder("case_file_upgrade_full");
    const std::string path = dir + "case.dat";
    const std::string original = readBytes(kUpgrades + "upgrade_oldest.dat");
    writeBytes(path, original);
    const auto file = readCaseFile(path);
    ASSERT_TRUE(file) << file.error();
    int asked = 0;
    const auto done = upgradeCaseFile(path, *file, [&](const std::string&) {
        ++asked;
        return true;
    });
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "No free backup name beside " + path + ".");
    EXPECT_EQ(asked, 99);  // "_old", then "_old2" to "_old99"
    EXPECT_EQ(crv::testing::folderEntries(dir), (std::map<std::string, std::string>{{"case.dat", original}}));
}

}  // namespace
}  // namespace crv::formats
