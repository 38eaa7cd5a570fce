// The sequence of a whole run in its folder, which the driver and the
// programs both take: the folder looked over before anything changes, the
// mark, the clean-up of the run's own result names only, the case copy
// watched from step to step, and the mark gone only after a whole run.
#include "crv/binding/run_sequence.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "crv/testing/files.h"

namespace fs = std::filesystem;
using namespace crv::binding;
using crv::testing::folderEntries;
using crv::testing::readBytes;
using crv::testing::ScratchFolder;
using crv::testing::writeBytes;

namespace {

const std::string kCase = "CRV Version 5.0.6\r\n QKV the case\r\n";

// A run folder holding an earlier run's results beside the user's own files.
struct Folder {
    ScratchFolder dir{"run-sequence"};
    std::string path = dir.path();
    std::map<std::string, std::string> users = {
        {"notes.txt", "notes"},   {"NOTES.TXT", "NOTES"},   {"results.txt", "results"},
        {"my.plt", "mine"},       {"thesis.dbg", "thesis"}, {"figure.emf", "figure"},
        {"README.ptx", "readme"}, {"rfi.txt", "spelt so"},  {"nav@ABCD.plt", "search"},
        {"fm@XYZ.txt", "search"}, {"01____A2.PLT", "mine"}, {"Rfi.txt.tmp999_1", "someone's temporary"},
    };
    std::vector<std::string> earlier = {"Rfi.txt",      "RfiG.txt",    "Rcvr_Loc.plx", "Rcvr8Loc.plx", "01____A2.plt",
                                        "02_03_04.plt", "FmVrt07.ptx", "LocHorU.ptx",  "A2B2.dbg",     "B1_3Sig.dbg"};
    Folder() {
        writeBytes(path + "Rfi.plt", kCase);
        for (const auto& [name, bytes] : users) writeBytes(path + name, bytes);
        for (const auto& name : earlier) writeBytes(path + name, "earlier");
        fs::create_directories(path + "Run 2");
        writeBytes(path + "Run 2/01____A2.plt", "a run of its own");
    }
    bool marked() const { return fs::exists(path + "Rfi.unfinished"); }
};

}  // namespace

// A whole run: before its first step the earlier results are gone and the
// mark stands; the user's files, the search files and sub-folders stay byte
// for byte; after it the mark is gone. A step that stops the run, or throws,
// ends it there with the mark kept.
TEST(RunSequence, AWholeRunAndOneThatStops) {
    struct Row {
        const char* what;
        int stopAt;  // the step that stops the run, -1 none
        bool throwsInstead;
        RunEnd::Kind end;
    } rows[] = {
        {"a whole run", -1, false, RunEnd::Kind::Finished},
        {"the second step stops it", 1, false, RunEnd::Kind::Stopped},
        {"the first step throws", 0, true, RunEnd::Kind::Stopped},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Folder f;
        std::vector<std::string> seen;
        RunPlan plan;
        plan.folder = f.path;
        plan.caseName = "a.dat";
        plan.placeCase = [&] {
            seen.push_back(std::string("place") + (fs::exists(f.path + "Rfi.txt") ? ", results there" : ""));
        };
        for (int i = 0; i < 3; ++i) {
            plan.steps.emplace_back([&, i] {
                seen.push_back("step " + std::to_string(i) + (f.marked() ? ", marked" : ""));
                for (const auto& name : f.earlier)
                    if (fs::exists(f.path + name)) seen.push_back("earlier " + name + " still there");
                if (i == row.stopAt && row.throwsInstead) throw std::runtime_error("display gone");
                return i == row.stopAt ? StepEnd::Stop : StepEnd::Next;
            });
        }
        RunEnd end;
        if (row.throwsInstead)
            EXPECT_THROW(runInFolder(plan), std::runtime_error);
        else
            end = runInFolder(plan);
        std::vector<std::string> expected = {"place"};
        const int last = row.stopAt < 0 ? 2 : row.stopAt;
        for (int i = 0; i <= last; ++i) expected.push_back("step " + std::to_string(i) + ", marked");
        EXPECT_EQ(seen, expected);
        if (!row.throwsInstead) {
            EXPECT_EQ(end.kind, row.end);
            EXPECT_EQ(end.message, "");
        }
        auto kept = f.users;
        kept["Rfi.plt"] = kCase;
        kept["Run 2/"] = "";
        if (row.end != RunEnd::Kind::Finished) kept["Rfi.unfinished"] = readBytes(f.path + "Rfi.unfinished");
        EXPECT_EQ(folderEntries(f.path), kept);
        EXPECT_EQ(f.marked(), row.end != RunEnd::Kind::Finished);
        EXPECT_EQ(readBytes(f.path + "Run 2/01____A2.plt"), "a run of its own");
    }
}

// A folder that cannot be listed, or an entry under a result's name that a
// run could not write over, keeps the run from starting: nothing is removed,
// no mark is written, the case is not placed and no step runs.
TEST(RunSequence, AFolderThatCannotBeClearedIsLeftAsItWas) {
    struct Row {
        const char* what;
        std::function<void(const std::string& folder)> make;
        std::string message;  // after the folder's path
    } rows[] = {
        {"a link", [](const std::string& d) { fs::create_symlink(d + "notes.txt", d + "B1_2Sig.dbg"); },
         "B1_2Sig.dbg would be removed as an earlier run's result: it is a symbolic link"},
        {"a FIFO", [](const std::string& d) { ASSERT_EQ(::mkfifo((d + "Rfi.txt").c_str(), 0600), 0); },
         "Rfi.txt would be removed as an earlier run's result: it is a FIFO"},
        {"a folder", [](const std::string& d) { fs::create_directories(d + "03____B2.plt"); },
         "03____B2.plt would be removed as an earlier run's result: it is a folder"},
        {"a read-only file", [](const std::string& d) { fs::permissions(d + "RfiG.txt", fs::perms::owner_read); },
         "RfiG.txt would be removed as an earlier run's result: it is read-only"},
        {"a mark that cannot be written", [](const std::string& d) { fs::create_directories(d + "Rfi.unfinished"); },
         "Rfi.unfinished: it is a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Folder f;
        fs::remove_all(f.path + "Rfi.txt");
        row.make(f.path);
        const auto before = folderEntries(f.path);
        int calls = 0;
        RunPlan plan{f.path, "a.dat", [&] { ++calls; }, {[&] {
                         ++calls;
                         return StepEnd::Next;
                     }}};
        const RunEnd end = runInFolder(plan);
        EXPECT_EQ(end.kind, RunEnd::Kind::NotStarted);
        EXPECT_TRUE(end.message.ends_with(f.path + row.message)) << end.message;
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(folderEntries(f.path), before);
    }
}

// Write and search permission without read: the folder takes new files but
// hides what it holds. Played as another user where the test runs as root.
TEST(RunSequence, AFolderThatCannotBeListedIsNotRunIn) {
    Folder f;
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOther = 65534;
    if (root) {
        ASSERT_EQ(::chown(f.path.c_str(), kOther, kOther), 0);
        for (const auto& e : fs::recursive_directory_iterator(f.path))
            ASSERT_EQ(::lchown(e.path().c_str(), kOther, kOther), 0);
    }
    const auto before = folderEntries(f.path);
    ::chmod(f.path.c_str(), 0333);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kOther) != 0 || ::setuid(kOther) != 0)) ::_exit(126);
        if (::access(f.path.c_str(), W_OK | X_OK) != 0) ::_exit(125);
        const RunEnd end = runInFolder({f.path, "a.dat", {}, {[] { return StepEnd::Next; }}});
        const bool right = end.kind == RunEnd::Kind::NotStarted &&
                           end.message == "Could not list the run folder " + f.path + ": Permission denied";
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::chmod(f.path.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 126) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folderEntries(f.path), before);
}

// The case copy as the run began is the one every step reads: replaced or
// changed on the way, at any step or after the last, the run fails naming
// it, no later step runs and the mark stays. A copy that was never there
// stays none of the run's business (the engine says what is missing).
TEST(RunSequence, ACaseCopyChangedOnTheWayFailsTheRun) {
    struct Row {
        const char* what;
        int during;  // the step during which it happens
        std::function<void(const std::string& copy)> change;
        bool fails;
    } rows[] = {
        {"another case moved over it in the first step", 0,
         [](const std::string& c) {
             writeBytes(c + ".new", kCase + " another\r\n");
             fs::rename(c + ".new", c);
         },
         true},
        {"the same bytes moved over it in the second step", 1,
         [](const std::string& c) {
             writeBytes(c + ".new", kCase);
             fs::rename(c + ".new", c);
         },
         true},
        {"written over in place in the last step", 2,
         [](const std::string& c) { writeBytes(c, "CRV Version 5.0.6\r\n"); }, true},
        {"removed in the second step", 1, [](const std::string& c) { fs::remove(c); }, true},
        {"read by every step, left alone", 1, [](const std::string& c) { (void)readBytes(c); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Folder f;
        std::vector<int> ran;
        RunPlan plan{f.path, "a.dat", {}, {}};
        for (int i = 0; i < 3; ++i)
            plan.steps.emplace_back([&, i] {
                ran.push_back(i);
                if (i == row.during) row.change(f.path + "Rfi.plt");
                return StepEnd::Next;
            });
        const RunEnd end = runInFolder(plan);
        if (!row.fails) {
            EXPECT_EQ(end.kind, RunEnd::Kind::Finished);
            EXPECT_FALSE(f.marked());
            continue;
        }
        EXPECT_EQ(end.kind, RunEnd::Kind::Failed);
        EXPECT_EQ(end.message, "The case copy " + f.path +
                                   "Rfi.plt was replaced or changed while the run went on; its results would mix "
                                   "two cases. The run stopped there.");
        std::vector<int> expected;
        for (int i = 0; i <= row.during; ++i) expected.push_back(i);
        EXPECT_EQ(ran, expected);
        EXPECT_TRUE(f.marked());
    }

    // No copy at the start, none after: the steps run.
    Folder f;
    fs::remove(f.path + "Rfi.plt");
    int steps = 0;
    const RunEnd end = runInFolder({f.path, "a.dat", {}, {[&] {
                                        ++steps;
                                        return StepEnd::Next;
                                    }}});
    EXPECT_EQ(end.kind, RunEnd::Kind::Finished);
    EXPECT_EQ(steps, 1);
}
