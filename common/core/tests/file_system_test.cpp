/*
 * Tests the file helpers that build safe name parts, match wildcard patterns without regard to
 * letter case, and spell, probe, delete and create paths. Each filesystem test makes its own
 * ScratchFolder, writes files with the test_support helpers and checks the outcome with existsAt,
 * so no test relies on another's files.
 */
#include "crv/common/file_system.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_support.h"

namespace crv::common {
namespace {

using testing::ScratchFolder;

// Name parts from a navaid's identifier (search files) and from a case
// file's name (run folders): the same safe characters, the wildcards kept
// only for the case's own name.
TEST(SafeNamePart, ReplacesWhatNoNameMayHold) {
    // Each case gives the input, the result with wildcards replaced (the default) and the result
    // with Wildcards::Keep. Only '*' and '?' differ between the two columns. Slashes, backslashes
    // and the tab become '_' in both, while the last byte of that case passes through. A name of
    // only dots is replaced when it is '.' or '..', but three dots are kept.
    struct Case {
        const char* text;
        const char* replaced;
        const char* kept;
    } cases[] = {
        {"IABC", "IABC", "IABC"},
        {"A B", "A B", "A B"},
        {"A/B\\C", "A_B_C", "A_B_C"},
        {"a\tb\x7f", "a_b\x7f", "a_b\x7f"},
        {"a*b?", "a_b_", "a*b?"},
        {".", "_", "_"},
        {"..", "__", "__"},
        {"...", "...", "..."},
        {"", "", ""},
    };
    // Streaming c.text into each failure message shows which case failed.
    for (const auto& c : cases) {
        EXPECT_EQ(safeNamePart(c.text), c.replaced) << c.text;
        EXPECT_EQ(safeNamePart(c.text, Wildcards::Keep), c.kept) << c.text;
    }
}

TEST(MatchesPattern, IgnoresLetterCase) {
    EXPECT_TRUE(matchesPattern("RFI.PLT", "*.plt"));
    EXPECT_TRUE(matchesPattern("Rfi.plt", "rfi.plt"));
    EXPECT_TRUE(matchesPattern("noext", "*.*"));
    EXPECT_TRUE(matchesPattern("FmHor01.pat", "FmHor??.pat"));
    EXPECT_FALSE(matchesPattern("FmHor1.pat", "FmHor??.pat"));
    EXPECT_FALSE(matchesPattern("a.plx", "*.plt"));
    EXPECT_TRUE(matchesPattern("a.b.plt", "*.plt"));
}

// Each component is looked up on disk and returned as stored, and a given trailing slash is kept.
// Surrounding blanks are trimmed. A missing component or empty input gives an empty string, and
// the root stays '/'.
TEST(NormalizePath, SpellsEachComponentAsStored) {
    ScratchFolder dir;
    testing::makeFolder(dir / "Cases");
    testing::writeBytes(dir / "Cases/My Case.DAT", "x");
    EXPECT_EQ(NormalizePath(dir / "cases/"), dir / "Cases/");
    EXPECT_EQ(NormalizePath(dir / "CASES/my case.dat"), dir / "Cases/My Case.DAT");
    EXPECT_EQ(NormalizePath("  " + (dir / "Cases") + "  "), dir / "Cases");
    EXPECT_EQ(NormalizePath(dir / "missing/"), "");
    EXPECT_EQ(NormalizePath(""), "");
    EXPECT_EQ(NormalizePath("/"), "/");
}

// A folder with a trailing slash, a file in any letter case, or a pattern with at least one match
// counts as existing. A pattern inside a missing folder, or an empty path, does not.
TEST(FileExists, MatchesFilesFoldersAndPatternsInAnyCase) {
    ScratchFolder dir;
    testing::makeFolder(dir / "Run");
    testing::writeBytes(dir / "Run/Rfi.plt", "x");
    EXPECT_TRUE(FileExists(dir / "Run/"));
    EXPECT_TRUE(FileExists(dir / "run/rfi.plt"));
    EXPECT_TRUE(FileExists(dir / "Run/*.PLT"));
    EXPECT_FALSE(FileExists(dir / "Run/*.txt"));
    EXPECT_FALSE(FileExists(dir / "Other/*.plt"));
    EXPECT_FALSE(FileExists(""));
}

TEST(DeleteFiles, DeletesReadOnlyMatchesAndLeavesFolders) {
    ScratchFolder dir;
    testing::writeBytes(dir / "a.ptx", "x");
    testing::writeBytes(dir / "B.PTX", "x");
    ::chmod((dir / "B.PTX").c_str(), 0444);
    testing::makeFolder(dir / "folder.ptx");
    testing::writeBytes(dir / "keep.txt", "x");
    DeleteFiles(dir / "*.ptx");
    EXPECT_FALSE(testing::existsAt(dir / "a.ptx"));
    EXPECT_FALSE(testing::existsAt(dir / "B.PTX"));
    EXPECT_TRUE(testing::existsAt(dir / "folder.ptx"));
    EXPECT_TRUE(testing::existsAt(dir / "keep.txt"));
    DeleteFiles(dir / "missing/*.ptx");  // nothing to do, no failure
}

// A new or existing folder succeeds with or without a trailing slash, and a file holding the name
// fails. Missing parents are not created, so a/b/c fails in an empty scratch folder.
TEST(EnsureDirExists, CreatesOneLevelAndRefusesAFile) {
    ScratchFolder dir;
    EXPECT_TRUE(EnsureDirExists(dir / "New/"));
    EXPECT_TRUE(testing::existsAt(dir / "New"));
    EXPECT_TRUE(EnsureDirExists(dir / "New"));  // already there
    testing::writeBytes(dir / "file", "x");
    EXPECT_FALSE(EnsureDirExists(dir / "file"));
    EXPECT_FALSE(EnsureDirExists(dir / "a/b/c"));  // one level only
}

}  // namespace
}  // namespace crv::common
