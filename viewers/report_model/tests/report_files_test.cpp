/*
 * Tests readReport and saveReportCopy on a fresh temporary folder for each test, named with the
 * process id. The folder holds a CRLF report Rfi.txt and an empty subfolder. saveReportCopy
 * returns an empty string on success and a message otherwise. The cases cover plain copies, saving
 * a report onto itself by other paths or through a link, failures that leave the target as it was,
 * special files readReport refuses by name, and Save As targets that are links, FIFOs or read-only
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "crv/testing/files.h"
#include "crv/testing/special_files.h"
#include "crv/viewers/report_files.h"

namespace fs = std::filesystem;
using namespace crv::viewers;

namespace {
class ReportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("crv_report_files_" + std::to_string(::getpid()));
        // Clears any folder left by an earlier run that had the same process id.
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        write(dir / "Rfi.txt", "line 1\r\nline 2\r\n");
    }
    void TearDown() override {
        // Write permission on sub is given back first, because a failure test makes it read-only,
        // which would stop remove_all from deleting keep.txt.
        fs::permissions(dir / "sub", fs::perms::owner_all);
        fs::remove_all(dir);
    }
    static void write(const fs::path& p, const std::string& s) { crv::testing::writeBytes(p, s); }
    static std::string read(const fs::path& p) {
        auto text = readReport(p.string());
        // A failed read yields "<missing>", which no expected text equals, so a comparison fails
        // and shows it.
        return text ? *text : "<missing>";
    }
    fs::path dir;
};
}  // namespace

TEST_F(ReportFiles, CopiesUnchanged) {
    EXPECT_EQ(saveReportCopy((dir / "Rfi.txt").string(), (dir / "copy.txt").string()), "");
    EXPECT_EQ(read(dir / "copy.txt"), "line 1\r\nline 2\r\n");
    // The old target is longer than the report, so a copy that wrote over it in place would leave
    // a tail of old text.
    write(dir / "old.txt", "something longer that is replaced\r\n");
    EXPECT_EQ(saveReportCopy((dir / "Rfi.txt").string(), (dir / "old.txt").string()), "");
    EXPECT_EQ(read(dir / "old.txt"), "line 1\r\nline 2\r\n");
}

TEST_F(ReportFiles, SavingOntoItselfKeepsTheReport) {
    const std::string source = (dir / "Rfi.txt").string();
    // "sub/.." names the same file by another spelling; the report must come through the copy
    // unchanged.
    for (const fs::path& target : {dir / "Rfi.txt", dir / "sub" / ".." / "Rfi.txt"}) {
        EXPECT_EQ(saveReportCopy(source, target.string()), "") << target;
        EXPECT_EQ(read(dir / "Rfi.txt"), "line 1\r\nline 2\r\n") << target;
    }
    // The source is now a link to the target, a third way of naming the same file.
    fs::create_symlink(dir / "Rfi.txt", dir / "link.txt");
    EXPECT_EQ(saveReportCopy((dir / "link.txt").string(), source), "");
    EXPECT_EQ(read(dir / "Rfi.txt"), "line 1\r\nline 2\r\n");
}

TEST_F(ReportFiles, FailuresAreReportedAndLeaveTargetIntact) {
    EXPECT_NE(saveReportCopy((dir / "missing.txt").string(), (dir / "x.txt").string()), "");
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
    EXPECT_NE(saveReportCopy((dir / "Rfi.txt").string(), (dir / "nofolder" / "x.txt").string()), "");
    // Directory permissions do not stop root, so the read-only folder case runs only for other
    // users.
    if (::geteuid() != 0) {
        write(dir / "sub" / "keep.txt", "kept\r\n");
        // With sub readable and searchable only, no file can be created in it; the existing
        // keep.txt must keep its content.
        fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_NE(saveReportCopy((dir / "Rfi.txt").string(), (dir / "sub" / "keep.txt").string()), "");
        EXPECT_EQ(read(dir / "sub" / "keep.txt"), "kept\r\n");
    }
}

// The viewer shows what the reader says: a report that cannot be read is
// named and explained, never an empty page.
TEST_F(ReportFiles, SpecialFilesAreRefusedNamingThem) {
    for (const auto& special : crv::testing::specialFiles()) {
        SCOPED_TRACE(special.what);
        const std::string path = (dir / "Special.txt").string();
        crv::testing::removeSpecial(path);
        // A kind of special file that cannot be made here is skipped.
        if (!special.make(path)) continue;
        const auto text = readReport(path);
        ASSERT_FALSE(text);
        // rfind with position 0 checks that the message begins with the verb followed by the path.
        EXPECT_EQ(text.error().rfind(special.verb + path, 0), 0u) << text.error();
    }
    EXPECT_EQ(read(dir / "Rfi.txt"), "line 1\r\nline 2\r\n");
}

// Save As never writes through a link someone put where the copy goes, never
// waits on a FIFO there and never replaces a read-only file: each is refused
// with its name and what it is, and left as it was.
TEST_F(ReportFiles, SaveAsRefusesWhatIsNotAWritableFile) {
    write(dir / "victim.txt", "someone's notes\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"it is a symbolic link", [&](const fs::path& p) { fs::create_symlink(dir / "victim.txt", p); }},
        {"it is a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"it is read-only",
         [](const fs::path& p) {
             write(p, "kept\r\n");
             fs::permissions(p, fs::perms::owner_read);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir / "copy.txt";
        fs::remove(target);
        c.make(target);
        const std::string error = saveReportCopy((dir / "Rfi.txt").string(), target.string());
        EXPECT_EQ(error, "The report could not be copied to \"" + target.string() + "\": Could not create " +
                             target.string() + ": " + c.what);
    }
    // The link target is unchanged, so the copy was not written through the link.
    EXPECT_EQ(read(dir / "victim.txt"), "someone's notes\n");
    // The read-only case runs last, so copy.txt is still that file and must hold its old content.
    EXPECT_EQ(read(dir / "copy.txt"), "kept\r\n");
}
