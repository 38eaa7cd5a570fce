// The driver's `run` and `search` on the sample workspace: a run replaces
// the results of the run before it in its folder and nothing else, fails
// when its case copy changes under it, a run that stops early says so, and
// a search that fails keeps nothing of itself.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sample_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;
using crv::test::readBytes;
using crv::test::withDebugging;
using crv::test::writeBytes;
using crv::testing::folderEntries;

namespace {

const std::string kDriver = std::string(CRV_BIN_DIR) + "crv50";

struct Result {
    int exitCode = -1;
    std::string out;
};

Result run(const std::string& command) {
    Result r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The driver started on `args`, its standard output and error in one pipe;
// with CRV50_STOP_AT set it stops itself there, and started() waits for it.
struct DriverProcess {
    pid_t pid = -1;
    int out = -1;

    DriverProcess(const std::vector<std::string>& args, const std::string& stopAt = {},
                  std::function<void()> inChild = {}) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            if (!stopAt.empty()) ::setenv("CRV50_STOP_AT", stopAt.c_str(), 1);
            if (inChild) inChild();
            std::vector<char*> argv{const_cast<char*>(kDriver.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(kDriver.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out = fds[0];
    }
    // Waits until the driver has stopped itself at its stop point.
    bool stopped() {
        int status = 0;
        return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    // Lets it go on, reads everything it prints and waits for its end.
    Result finish() {
        ::kill(pid, SIGCONT);
        Result r;
        char buf[4096];
        for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
        ::close(out);
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        return r;
    }
};

using DriverRun = crv::test::SampleWorkspace;

// A run stopped by a case copy changed while STEP ran: exit 2, the step
// under way ends and NEXT (when there is one) never starts, the file is
// named, and the mark stays, named last.
void expectStoppedByAChangedCopy(const Result& r, const std::string& folder, const char* step, const char* next) {
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find(std::string(step) + ".status="), std::string::npos) << r.out;
    if (next) {
        EXPECT_EQ(r.out.find(std::string(next) + "."), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("crv50: The case copy " + folder + "Rfi.plt was replaced or changed"), std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("\nunfinished=" + folder + "Rfi.unfinished\n")) << r.out;
    EXPECT_TRUE(fs::exists(folder + "Rfi.unfinished"));
}

}  // namespace

// A second case run in the folder of a first: the first run's results go
// (its plots, pattern plots, receiver points, report, debugging files), and
// so do the temporaries a killed run left under their names; the user's own
// files beside the case stay byte for byte, whatever their extension (names
// shaped like a temporary too), and so do the case copy, the search files
// and sub-folders (runs of their own).
TEST_F(DriverRun, ARunClearsTheResultsOfTheRunBeforeAndNothingElse) {
    const std::string alone = runFolder("ils-alone", sampleCase("ILS"));
    ASSERT_EQ(run(kDriver + " --quiet run " + alone).exitCode, 0);
    const auto ilsAlone = folderEntries(alone);

    const std::string folder = runFolder("mixed", sampleCase("COM"));
    ASSERT_EQ(run(kDriver + " --quiet run " + folder).exitCode, 0);
    const std::map<std::string, std::string> kept = {
        // the user's own, next to the case
        {"notes.txt", "my notes\r\n"},
        {"NOTES.TXT", "MY NOTES\r\n"},
        {"results.txt", "what I made of it"},
        {"my.plt", "a plot of mine"},
        {"thesis.dbg", "thesis"},
        {"figure.emf", "figure"},
        {"README.ptx", "readme"},
        {"rfi.txt", "an older report, another spelling"},
        {"01____a2.plt", "not the engine's spelling"},
        {"OLD____A2.PLT", "old"},
        {"x.PTX", "x"},
        {"y.Plx", "y"},
        {"Rfi.txt.bak", "a copy the user kept"},
        {"case.dat", "d"},
        // the user's, named like a temporary of a writer
        {"notes.txt.tmp1_2", "notes"},
        {"my.plt.tmp123_4", "a plot of mine"},
        {"rfi.txt.tmp5_6", "another spelling"},
        {"Rfi.txt.bak.tmp7_8", "a copy of a copy"},
        // the search files
        {"nav@ABCD.plt", "n"},
        {"NAV@ABCD.TXT", "n"},
        {"Loc@X.plt", "l"},
        {"fm@XYZ.plt", "f"},
        {"fm@XYZ.txt", "f"},
        {"com@X.txt", "c"},
    };
    for (const auto& [name, bytes] : kept) writeBytes(folder + name, bytes);
    // Results of a run that this case does not write again.
    for (const char* name : {"RfiG.txt", "A2B2.dbg", "B1_3Sig.dbg", "LocHor12.ptx", "7Z_01___.plt"})
        writeBytes(folder + name, "earlier");
    // What a killed run was writing (nobody holds these any more).
    for (const char* name : {"Rfi.txt.tmp99999_1", "Rcvr_Loc.plx.tmp99999_2", "01____A2.plt.tmp99999_3",
                             "FmVrt01.ptx.tmp99999_4", "B1_3Sig.dbg.tmp99999_5", "Rfi.unfinished.tmp99999_6",
                             "Rfi.plt.tmp99999_7"})
        writeBytes(folder + name, "half written");
    fs::create_directories(folder + "Run 2");
    writeBytes(folder + "Run 2/01____A2.plt", "another run");
    ASSERT_TRUE(fs::exists(folder + "FmVrt01.ptx"));  // of the COM case, not of the ILS case
    ASSERT_FALSE(ilsAlone.count("FmVrt01.ptx"));

    writeBytes(folder + "Rfi.plt", sampleCase("ILS"));
    const Result r = run(kDriver + " --quiet run " + folder);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto expected = ilsAlone;
    for (const auto& [name, bytes] : kept) expected[name] = bytes;
    expected["Run 2/"] = "";
    EXPECT_EQ(folderEntries(folder), expected);
    EXPECT_EQ(readBytes(folder + "Run 2/01____A2.plt"), "another run");
}

// A case whose RF-source line holds an ERP of 1030.0000 kW one column early
// (its first digit in the blank before the field): read by the ERP's columns
// it would be 30 kW, so the run fails before its first step, naming the line
// and the field, and leaves no report.
TEST_F(DriverRun, AValueThatRanPastItsColumnsFailsTheRun) {
    std::string bytes = sampleCase("ILS");
    std::size_t line3 = 0;
    for (int n = 0; n < 2; ++n) line3 = bytes.find('\n', line3) + 1;
    bytes.replace(line3 + 37, 9, "1030.0000");
    const std::string folder = runFolder("wide-erp", bytes);
    const Result r = run(kDriver + " --quiet run " + folder + " 2>&1");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("In line 3 of simulation data file the value of \"Effective Radiated Power\" runs past its "
                         "columns (column 38 is not blank)"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(folder + "Rfi.txt"));
}

// What stands under a result's name and is no file a run could write over
// (a link, a FIFO, a folder, a read-only file) is the user's: the run does
// not start, says which file it would have removed, and leaves the folder
// as it was, earlier results and all. Under any other name such an entry is
// nothing to the run.
TEST_F(DriverRun, AnEntryUnderAResultNameThatCannotGoRefusesTheRun) {
    const std::string outside = *root_ + "outside.plt";
    writeBytes(outside, "not a result of the folder");
    struct Row {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* why;
    } rows[] = {
        {"01____A2.plt", [&](const std::string& p) { fs::create_symlink(outside, p); }, "it is a symbolic link"},
        {"Rfi.txt", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO"},
        {"Rcvr_Loc.plx", [](const std::string& p) { fs::create_directories(p); }, "it is a folder"},
        {"RfiG.txt",
         [](const std::string& p) {
             writeBytes(p, "kept\r\n");
             fs::permissions(p, fs::perms::owner_read);
         },
         "it is read-only"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = runFolder("refused", sampleCase("ILS"));
        ASSERT_EQ(run(kDriver + " --quiet run " + folder).exitCode, 0);
        fs::remove_all(folder + row.name);
        row.make(folder + row.name);
        const auto before = folderEntries(folder);
        const Result r = run(kDriver + " --quiet run " + folder + " 2>&1");
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_EQ(r.out, "crv50: the run cannot start: " + folder + row.name +
                             " would be removed as an earlier run's result: " + row.why + "\n");
        EXPECT_EQ(folderEntries(folder), before);
        EXPECT_EQ(readBytes(outside), "not a result of the folder");
    }

    const std::string folder = runFolder("not-refused", sampleCase("ILS"));
    fs::create_symlink(outside, folder + "linked.plt");
    ASSERT_EQ(::mkfifo((folder + "pipe.txt").c_str(), 0600), 0);
    writeBytes(folder + "mine.txt", "kept\r\n");
    fs::permissions(folder + "mine.txt", fs::perms::owner_read);
    const Result r = run(kDriver + " --quiet run " + folder + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const auto after = folderEntries(folder);
    EXPECT_EQ(after.at("linked.plt"), "->" + outside);
    EXPECT_EQ(after.at("pipe.txt"), "(FIFO)");
    EXPECT_EQ(after.at("mine.txt"), "kept\r\n");
    EXPECT_FALSE(after.count("Rfi.unfinished"));
}

// A folder the run cannot list (write and search permission, no read) may
// hold an earlier case's results that it cannot find: the run does not
// start rather than leave them beside its own. Played as another user where
// the test runs as root, whom no permission stops.
TEST_F(DriverRun, AFolderThatCannotBeListedRefusesTheRun) {
    const std::string folder = runFolder("unlisted", sampleCase("COM"));
    ASSERT_EQ(run(kDriver + " --quiet run " + folder).exitCode, 0);
    writeBytes(folder + "Rfi.plt", sampleCase("ILS"));
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOther = 65534;
    if (root) {
        ASSERT_EQ(::chown(folder.c_str(), kOther, kOther), 0);
        for (const auto& e : fs::recursive_directory_iterator(folder))
            ASSERT_EQ(::lchown(e.path().c_str(), kOther, kOther), 0);
    }
    const auto before = folderEntries(folder);
    ::chmod(folder.c_str(), 0333);
    DriverProcess driver({"--quiet", "run", folder}, {}, [&] {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kOther) != 0 || ::setuid(kOther) != 0)) ::_exit(126);
        // The folder must be one this user reaches and writes in, only not lists.
        if (::access(folder.c_str(), W_OK | X_OK) != 0) ::_exit(125);
    });
    const Result r = driver.finish();
    ::chmod(folder.c_str(), 0755);
    if (r.exitCode == 126) GTEST_SKIP() << "cannot run as another user here";
    ASSERT_NE(r.exitCode, 125) << "the folder cannot be reached at all: " << folder;
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out, "crv50: the run cannot start: Could not list the run folder " + folder + ": Permission denied\n");
    EXPECT_EQ(folderEntries(folder), before);
}

// The case copy replaced or changed while the run goes (another case moved
// over it, an editor saving it, at any step): the steps after it would read
// another case than the steps before, so the run fails, naming the file,
// with its mark kept and no later step run. Held between steps with the
// driver's stop point. Nothing replaced, the held run ends well.
TEST_F(DriverRun, ACaseCopyChangedDuringTheRunFailsIt) {
    const std::string other = sampleCase("COM");
    struct Change {
        const char* name;
        std::function<void(const std::string& copy)> apply;
    } changes[] = {
        {"nothing", [](const std::string&) {}},
        {"another case moved over it",
         [&](const std::string& copy) {
             writeBytes(copy + ".new", other);
             fs::rename(copy + ".new", copy);
         }},
        {"written over in place", [&](const std::string& copy) { writeBytes(copy, other); }},
    };
    const char* steps[] = {"grid", "evaluate", "b1-2sig", "b1-3sig"};
    for (const auto& change : changes) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(change.name) + " in " + steps[i]);
            const std::string folder = runFolder("replaced", sampleCase("ILS"));
            DriverProcess driver({"--quiet", "run", folder}, steps[i]);
            ASSERT_TRUE(driver.stopped());
            change.apply(folder + "Rfi.plt");
            const Result r = driver.finish();
            if (std::string(change.name) == "nothing") {
                EXPECT_EQ(r.exitCode, 0) << r.out;
                EXPECT_FALSE(fs::exists(folder + "Rfi.unfinished"));
                continue;
            }
            expectStoppedByAChangedCopy(r, folder, steps[i], i < 3 ? steps[i + 1] : nullptr);
        }
    }
}

// A case copy that is a link to the case kept elsewhere: every step reads
// the file the link leads to, so that file is watched as a copy is. The
// case rewritten there, another moved over it, or the link pointed at
// another case while the run goes fails the run as a changed copy does; a
// link left alone runs as a plain copy, with the same results.
TEST_F(DriverRun, ACaseCopyThatIsALinkIsWatchedThroughIt) {
    const std::string ils = sampleCase("ILS");
    const std::string other = sampleCase("COM");
    const std::string plain = runFolder("plain-copy", ils);
    ASSERT_EQ(run(kDriver + " --quiet run " + plain).exitCode, 0);
    auto expected = folderEntries(plain);
    struct Change {
        const char* name;
        std::function<void(const std::string& link, const std::string& target)> apply;
    } changes[] = {
        {"nothing", [](const std::string&, const std::string&) {}},
        {"the case rewritten in place",
         [&](const std::string&, const std::string& target) { writeBytes(target, other); }},
        {"another case moved over the case",
         [&](const std::string&, const std::string& target) {
             writeBytes(target + ".new", other);
             fs::rename(target + ".new", target);
         }},
        {"the link pointed at another case",
         [&](const std::string& link, const std::string& target) {
             writeBytes(target + ".other", other);
             fs::create_symlink(target + ".other", link + ".new");
             fs::rename(link + ".new", link);
         }},
    };
    const char* steps[] = {"grid", "evaluate", "b1-2sig", "b1-3sig"};
    for (const auto& change : changes) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(change.name) + " in " + steps[i]);
            const std::string folder = runFolder("linked", ils);
            const std::string kept = *root_ + "runs/elsewhere/";
            fs::remove_all(kept);
            fs::create_directories(kept);
            const std::string target = kept + "case.dat";
            writeBytes(target, ils);
            fs::remove(folder + "Rfi.plt");
            fs::create_symlink(target, folder + "Rfi.plt");
            DriverProcess driver({"--quiet", "run", folder}, steps[i]);
            ASSERT_TRUE(driver.stopped());
            change.apply(folder + "Rfi.plt", target);
            const Result r = driver.finish();
            if (std::string(change.name) == "nothing") {
                EXPECT_EQ(r.exitCode, 0) << r.out;
                auto entries = folderEntries(folder);
                EXPECT_EQ(entries["Rfi.plt"], "->" + target);
                entries["Rfi.plt"] = expected["Rfi.plt"];
                EXPECT_EQ(entries, expected);
                continue;
            }
            expectStoppedByAChangedCopy(r, folder, steps[i], i < 3 ? steps[i + 1] : nullptr);
        }
    }
}

// A run cancelled inside a step (Ctrl-C) says it did not finish: the last
// line names the mark its folder keeps, and the exit status is the
// cancel's. The next run removes the mark and says nothing of the kind.
TEST_F(DriverRun, ARunThatStopsEarlySaysItIsUnfinished) {
    const std::string folder = runFolder("cancelled", sampleCase("ILS"));
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("CRV50_STOP_AT", "b1-2sig", 1);
        ::execl(kDriver.c_str(), kDriver.c_str(), "--quiet", "run", folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    ::kill(pid, SIGINT);  // held until it runs again
    ::kill(pid, SIGCONT);
    std::string printed;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << printed;
    EXPECT_NE(printed.find("b1-2sig.status=1\n"), std::string::npos) << printed;
    EXPECT_TRUE(printed.ends_with("\nunfinished=" + folder + "Rfi.unfinished\n")) << printed;
    EXPECT_TRUE(fs::exists(folder + "Rfi.unfinished"));

    const Result again = run(kDriver + " --quiet run " + folder);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out.find("unfinished"), std::string::npos) << again.out;
    EXPECT_FALSE(fs::exists(folder + "Rfi.unfinished"));

    // A folder that cannot take the mark runs nothing.
    const std::string blocked = runFolder("blocked", sampleCase("ILS"));
    fs::create_directories(blocked + "Rfi.unfinished");
    const Result refused = run(kDriver + " --quiet run " + blocked + " 2>&1");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out,
              "crv50: the run cannot start: Could not create " + blocked + "Rfi.unfinished: it is a folder\n");
    EXPECT_FALSE(fs::exists(blocked + "Rcvr_Loc.plx"));
}

// A full disk under any file a run writes (a file size limit just below
// that file's size, each step in turn: the first write past it fails as on
// a full disk) fails the step, and the whole run, with exit 2. The message
// says what could not be written and the system's cause before the path, so
// that a folder with a long path does not push the cause past the engine's
// 260 characters. Nothing stays half written: the folder holds no more than
// the step found there.
TEST_F(DriverRun, AFullDiskFailsTheRunNamingTheCause) {
    const std::string cause = std::string(" (") + std::strerror(EFBIG) + "):\n";
    // What could not be written, as the message says.
    const auto failedWriter = [&](const Result& r) -> std::string {
        EXPECT_EQ(r.exitCode, 2) << r.out;
        const auto at = r.out.find(cause);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no cause in: " << r.out;
            return {};
        }
        const auto from = r.out.rfind("\n\n", at) + 2;
        return r.out.substr(from, at - from);
    };
    const auto limited = [](std::size_t bytes, const std::vector<std::string>& args) {
        std::optional<DriverProcess> driver;
        {
            const crv::test::ScopedFileSizeLimit full(bytes);
            driver.emplace(args);
        }
        return driver->finish();
    };
    const auto copyFolder = [](const std::string& from, const std::string& to) {
        fs::remove_all(to);
        ASSERT_EQ(std::system(("cp -a '" + from + "' '" + to + "'").c_str()), 0);
    };

    std::set<std::string> failedWriters;
    for (const std::string sample : {"ILS", "COM"}) {
        SCOPED_TRACE(sample);
        const std::string folder = runFolder(sample + "-" + std::string(150, 'f'), withDebugging(sampleCase(sample)));
        const std::string saved = *root_ + "runs/saved", done = *root_ + "runs/done";
        for (const std::string step : {"grid", "evaluate", "b1-2sig", "b1-3sig", "grndcom"}) {
            if (step == "grndcom" && sample != "COM") continue;  // a VHF COM case's step
            SCOPED_TRACE(step);
            const auto before = folderEntries(folder);
            copyFolder(folder, saved);
            ASSERT_EQ(run(kDriver + " --quiet " + step + " " + folder).exitCode, 0);
            copyFolder(folder, done);
            for (const auto& [name, bytes] : folderEntries(folder)) {
                if (before.contains(name) && before.at(name) == bytes) continue;
                SCOPED_TRACE(name);
                copyFolder(saved, folder);
                failedWriters.insert(failedWriter(limited(bytes.size() - 1, {"--quiet", step, folder})));
                for (const auto& entry : folderEntries(folder))
                    EXPECT_TRUE(before.contains(entry.first) && before.at(entry.first) == entry.second)
                        << entry.first << " is not as the step found it";
            }
            copyFolder(done, folder);
        }
    }
    EXPECT_EQ(failedWriters,
              (std::set<std::string>{"Could not write receiver point file", "Could not write plot file",
                                     "Could not write pattern plot file", "Could not write report file",
                                     "Could not write debugging file", "Could not open report file"}));

    // A whole run stops at its first step so, and keeps its mark.
    const std::string folder = runFolder("whole-" + std::string(150, 'f'), sampleCase("ILS"));
    const Result r = limited(1000, {"--quiet", "run", folder});
    EXPECT_EQ(failedWriter(r), "Could not write receiver point file");
    EXPECT_TRUE(r.out.ends_with("\nunfinished=" + folder + "Rfi.unfinished\n")) << r.out;
    EXPECT_FALSE(fs::exists(folder + "Rcvr_Loc.plx"));
}

namespace {
// The navaid database with the line end of record `n` spoilt: the search
// fails when it reads that record.
std::string damagedNavaidDatabase(const std::string& source, const std::string& target, int n) {
    std::string bytes = readBytes(source);
    const std::size_t lineEnd = static_cast<std::size_t>(n) * 137 - 2;
    bytes.replace(lineEnd, 2, "XX");
    writeBytes(target, bytes);
    return target;
}
}  // namespace

// A search that fails part-way keeps nothing of itself: result files that
// were there are as they were, none that were not are made, and the
// frequency search's file is put back. The database fails at its first hit
// (nothing found yet) or after three hits; a disk that takes no more bytes
// for the second result file fails after the first took its lines.
TEST_F(DriverRun, AFailedSearchLeavesTheResultFilesAsTheyWere) {
    const std::string ws = *root_ + "ws/";
    const std::string settings = readBytes(*root_ + "settings.ini");
    const std::string navaids = ws + "db/A108M118.dat";
    struct Case {
        const char* name;
        int damagedRecord;  // 0: the database is whole
        std::map<std::string, std::string> before;
        std::string limit;  // a shell's ulimit -f, in blocks of 512 bytes
        std::string search = "search navaid 1 39.3375 77.7611 0 0 0 0 60 0";
    } cases[] = {
        {"fails at its first hit, no files before", 15, {}, ""},
        {"fails after three hits, no files before", 18, {}, ""},
        {"fails after three hits, earlier lines",
         18,
         {{"RfiSrch1.tmp", "earlier line 1\r\n"}, {"RfiSrch2.tmp", "earlier line 2\r\n"}},
         ""},
        {"second file over the limit",
         0,
         {{"RfiSrch1.tmp", "earlier line 1\r\n"}, {"RfiSrch2.tmp", std::string(5000, 'x') + "\r\n"}},
         "4"},
        {"frequency search fails, a file before",
         18,
         {{"Fr108100.tmp", "earlier\r\n"}},
         "",
         "search navaid 0 0 0 0 0 0 0 0 108.1"},
        {"frequency search fails, no file before", 18, {}, "", "search navaid 0 0 0 0 0 0 0 0 108.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = runFolder("search", "");
        fs::remove(folder + "Rfi.plt");
        for (const auto& [name, bytes] : c.before) writeBytes(folder + name, bytes);
        std::string ini = settings;
        if (c.damagedRecord) {
            const std::string bad = damagedNavaidDatabase(navaids, folder + "../bad.dat", c.damagedRecord);
            ini.replace(ini.find(navaids), navaids.size(), bad);
        }
        writeBytes(folder + "../search.ini", ini);
        // The limit as a user's shell sets it, the signal left as it is: a
        // write past it must fail as an error, not end the driver mid-line.
        const std::string limit = c.limit.empty() ? "" : "ulimit -f " + c.limit + "; ";
        const Result r = run("cd '" + folder + "' && CORVANE_SETTINGS=../search.ini sh -c \"" + limit + kDriver +
                             " --quiet " + c.search + "\" 2>&1");
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_EQ(folderEntries(folder), c.before) << r.out;
    }

    // The same search on the whole database appends to both files.
    const std::string folder = runFolder("search", "");
    fs::remove(folder + "Rfi.plt");
    writeBytes(folder + "RfiSrch1.tmp", "earlier line 1\r\n");
    const Result r = run("cd '" + folder + "' && " + kDriver + " --quiet search navaid 1 39.3375 77.7611 0 0 0 0 60 0");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "status=0\ncount=11\n");
    EXPECT_EQ(readBytes(folder + "RfiSrch1.tmp").rfind("earlier line 1\r\n ISJ 284 108.100", 0), 0u);
    const std::string second = readBytes(folder + "RfiSrch2.tmp");
    EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 11);
}
