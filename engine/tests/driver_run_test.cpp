// The driver's `run` and `search` on the sample workspace: a run replaces
// the results of the run before it in its folder, a run that stops early
// says so, and a search that fails keeps nothing of itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "sample_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;
using crv::test::readBytes;
using crv::test::writeBytes;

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

// Every entry of a folder with its bytes ("/" after a folder's name, a
// link's target after "->").
std::map<std::string, std::string> contentsOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink())
            files[name] = "->" + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            files[name + "/"] = "";
        else
            files[name] = readBytes(e.path().string());
    }
    return files;
}

using DriverRun = crv::test::SampleWorkspace;

}  // namespace

// A second case run in the folder of a first: nothing of the first stays
// beside the second's results (its plots, pattern plots, receiver points,
// report, metafiles, debugging files), while the case copy, the search
// files, files of other kinds and sub-folders (runs of their own) stay as
// they were. A link or a read-only file among them is the user's: the run
// refuses to start, naming it, and deletes nothing.
TEST_F(DriverRun, ARunClearsTheResultsOfTheRunBefore) {
    const std::string alone = runFolder("ils-alone", sampleCase("ILS"));
    ASSERT_EQ(run(kDriver + " --quiet run " + alone).exitCode, 0);
    const auto ilsAlone = contentsOf(alone);

    const std::string folder = runFolder("mixed", sampleCase("COM"));
    ASSERT_EQ(run(kDriver + " --quiet run " + folder).exitCode, 0);
    const std::string outside = *root_ + "outside.plt";
    writeBytes(outside, "not a result of the folder");
    const std::map<std::string, std::string> kept = {
        {"nav@ABCD.plt", "n"}, {"NAV@ABCD.TXT", "n"}, {"Loc@X.plt", "l"}, {"vor@X.plt", "v"}, {"com@X.plt", "c"},
        {"fm@XYZ.plt", "f"},   {"fm@XYZ.txt", "f"},   {"notes.log", "x"}, {"case.dat", "d"},  {"run.out", "o"},
    };
    for (const auto& [name, bytes] : kept) writeBytes(folder + name, bytes);
    for (const char* name : {"OLD____A2.PLT", "RfiG.txt", "com@X.txt", "P1.emf", "A2B2.dbg", "x.PTX", "y.Plx"})
        writeBytes(folder + name, "earlier");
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
    EXPECT_EQ(contentsOf(folder), expected);
    EXPECT_EQ(readBytes(folder + "Run 2/01____A2.plt"), "another run");

    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a read-only file");
        const std::string refused = runFolder("refused", sampleCase("ILS"));
        ASSERT_EQ(run(kDriver + " --quiet run " + refused).exitCode, 0);
        if (link) {
            fs::create_symlink(outside, refused + "linked.plt");
        } else {
            writeBytes(refused + "mine.txt", "kept\r\n");
            fs::permissions(refused + "mine.txt", fs::perms::owner_read);
        }
        auto before = contentsOf(refused);
        const Result r = run(kDriver + " --quiet run " + refused + " 2>&1");
        EXPECT_EQ(r.exitCode, 2) << r.out;
        const std::string named = refused + (link ? "linked.plt: it is a symbolic link" : "mine.txt: it is read-only");
        EXPECT_EQ(r.out, "crv50: the earlier results were not cleared: Could not create " + named +
                             "\nunfinished=" + refused + "Rfi.unfinished\n");
        before["Rfi.unfinished"] = readBytes(refused + "Rfi.unfinished");
        EXPECT_EQ(contentsOf(refused), before);
        EXPECT_EQ(readBytes(outside), "not a result of the folder");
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
        EXPECT_EQ(contentsOf(folder), c.before) << r.out;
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
