// The driver's `search` and the result files of the current folder: a
// search killed while it appends its lines leaves every file with whole
// lines, and two searches appending at once lose none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sample_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;
using crv::test::readBytes;
using crv::test::writeBytes;

namespace {

const std::string kDriver = std::string(CRV_BIN_DIR) + "crv50";
const std::vector<std::string> kNavaidSearch = {"search", "navaid", "1", "39.3375", "77.7611", "0",
                                                "0",      "0",      "0", "60",      "0"};
const std::vector<std::string> kComSearch = {"search", "com", "1", "39.3375", "77.7611", "0", "0", "0", "0", "60", "0"};

// The driver started in `folder` with CRV50_STOP_AT set to `stopAt` ("" for
// none); its output goes nowhere.
pid_t startDriver(const std::string& folder, const std::vector<std::string>& command, const std::string& stopAt) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        if (!stopAt.empty()) ::setenv("CRV50_STOP_AT", stopAt.c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>(kDriver.c_str()), const_cast<char*>("--quiet")};
        for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kDriver.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits until the driver stopped itself at its stop point; false when it
// ended instead.
bool stopped(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int runDriver(const std::string& folder, const std::vector<std::string>& command) {
    return exitCodeOf(startDriver(folder, command, ""));
}

std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = readBytes(e.path());
    return files;
}

struct SearchLines {
    std::string first, second;  // what the search appends to RfiSrch1.tmp and RfiSrch2.tmp
};

using DriverSearch = crv::test::SampleWorkspace;

}  // namespace

// Killed inside its append, at each of its stop points, a search leaves
// each result file with its earlier lines, or with them and every line of
// its own: never part of a line, never a temporary the next search keeps.
// Both files are staged before either takes its name; killed between the
// two renames, RfiSrch1.tmp holds the search's lines and RfiSrch2.tmp not
// yet, and the next search completes the pair before it appends.
TEST_F(DriverSearch, AKilledAppendLeavesWholeLines) {
    const std::string reference = runFolder("reference", "");
    fs::remove(reference + "Rfi.plt");
    ASSERT_EQ(runDriver(reference, kNavaidSearch), 0);
    const SearchLines search{readBytes(reference + "RfiSrch1.tmp"), readBytes(reference + "RfiSrch2.tmp")};
    ASSERT_EQ(search.first.size(), 11u * 138u);  // 11 navaid lines of 136 characters
    const SearchLines earlier{"earlier line 1\r\n", "earlier line 2\r\n"};

    struct Case {
        int percent;
        bool firstNew, secondNew;  // whether each file holds the killed search's lines
    } cases[] = {
        {0, false, false},   // the files not yet locked
        {40, false, false},  // RfiSrch1.tmp's lines half staged
        {60, false, false},  // both staged
        {80, true, false},   // between the renames
        {100, true, true},   // both renamed, the files still locked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("killed at append:" + std::to_string(c.percent));
        const std::string folder = runFolder("killed", "");
        fs::remove(folder + "Rfi.plt");
        writeBytes(folder + "RfiSrch1.tmp", earlier.first);
        writeBytes(folder + "RfiSrch2.tmp", earlier.second);
        const pid_t pid = startDriver(folder, kNavaidSearch, "append:" + std::to_string(c.percent));
        ASSERT_TRUE(stopped(pid));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        EXPECT_EQ(readBytes(folder + "RfiSrch1.tmp"), earlier.first + (c.firstNew ? search.first : ""));
        EXPECT_EQ(readBytes(folder + "RfiSrch2.tmp"), earlier.second + (c.secondNew ? search.second : ""));

        // The next search: the killed one's lines in both files or in neither.
        ASSERT_EQ(runDriver(folder, kNavaidSearch), 0);
        const int killedKept = c.firstNew ? 1 : 0;
        std::string first = earlier.first, second = earlier.second;
        for (int i = 0; i <= killedKept; ++i) {
            first += search.first;
            second += search.second;
        }
        const std::map<std::string, std::string> expected = {{"RfiSrch1.tmp", first}, {"RfiSrch2.tmp", second}};
        EXPECT_EQ(filesIn(folder), expected);
    }
}

// Two searches that append to one folder at the same instant lose no line:
// each file holds the earlier lines and both searches' lines, one search's
// after the other's, in the same order in both files.
TEST_F(DriverSearch, TwoSearchesAppendingAtOnceLoseNoLine) {
    auto alone = [&](const std::vector<std::string>& command) {
        const std::string folder = runFolder("alone", "");
        fs::remove(folder + "Rfi.plt");
        EXPECT_EQ(runDriver(folder, command), 0);
        return SearchLines{readBytes(folder + "RfiSrch1.tmp"), readBytes(folder + "RfiSrch2.tmp")};
    };
    const SearchLines navaids = alone(kNavaidSearch);
    const SearchLines com = alone(kComSearch);
    ASSERT_NE(navaids.first, com.first);
    const SearchLines earlier{"earlier line 1\r\n", "earlier line 2\r\n"};

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string folder = runFolder("together", "");
        fs::remove(folder + "Rfi.plt");
        writeBytes(folder + "RfiSrch1.tmp", earlier.first);
        writeBytes(folder + "RfiSrch2.tmp", earlier.second);
        // Both held just before they lock the files, then let go together.
        const pid_t a = startDriver(folder, kNavaidSearch, "append:0");
        const pid_t b = startDriver(folder, kComSearch, "append:0");
        ASSERT_TRUE(stopped(a));
        ASSERT_TRUE(stopped(b));
        ::kill(a, SIGCONT);
        ::kill(b, SIGCONT);
        EXPECT_EQ(exitCodeOf(a), 0);
        EXPECT_EQ(exitCodeOf(b), 0);
        const std::string first = readBytes(folder + "RfiSrch1.tmp");
        const std::string second = readBytes(folder + "RfiSrch2.tmp");
        const bool navaidsFirst = first == earlier.first + navaids.first + com.first;
        if (navaidsFirst) {
            EXPECT_EQ(second, earlier.second + navaids.second + com.second);
        } else {
            EXPECT_EQ(first, earlier.first + com.first + navaids.first);
            EXPECT_EQ(second, earlier.second + com.second + navaids.second);
        }
        EXPECT_EQ(filesIn(folder).size(), 2u);
    }
}

// When RfiSrch2.tmp cannot take its new file once RfiSrch1.tmp has taken
// its own (here a folder took its place), the search fails and puts
// RfiSrch1.tmp back, so the two stay a pair: both as they were.
TEST_F(DriverSearch, ASecondFileThatCannotBeReplacedPutsTheFirstBack) {
    for (const bool firstExisted : {true, false}) {
        SCOPED_TRACE(firstExisted ? "earlier lines" : "no files before");
        const std::string folder = runFolder("second-refused", "");
        fs::remove(folder + "Rfi.plt");
        if (firstExisted) writeBytes(folder + "RfiSrch1.tmp", "earlier line 1\r\n");
        writeBytes(folder + "RfiSrch2.tmp", "earlier line 2\r\n");
        const pid_t pid = startDriver(folder, kNavaidSearch, "append:80");
        ASSERT_TRUE(stopped(pid));
        fs::remove(folder + "RfiSrch2.tmp");
        fs::create_directories(folder + "RfiSrch2.tmp/notes");
        ::kill(pid, SIGCONT);
        EXPECT_EQ(exitCodeOf(pid), 2);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        if (firstExisted) {
            EXPECT_EQ(readBytes(folder + "RfiSrch1.tmp"), "earlier line 1\r\n");
            EXPECT_EQ(names, (std::vector<std::string>{"RfiSrch1.tmp", "RfiSrch2.tmp"}));
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"RfiSrch2.tmp"});
        }
    }
}

namespace {

struct Printed {
    int exitCode = -1;
    std::string out, err;
};

// The driver run by the shell in `folder` with the settings file `ini`.
Printed runWithSettings(const std::string& folder, const std::string& ini, const std::string& arguments) {
    const std::string err = folder + "../stderr.txt";
    Printed p;
    FILE* pipe = ::popen(("cd '" + folder + "' && CORVANE_SETTINGS='" + ini + "' " + kDriver + " --quiet " + arguments +
                          " 2>'" + err + "'")
                             .c_str(),
                         "r");
    if (!pipe) return p;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) p.out.append(buf, n);
    const int status = ::pclose(pipe);
    p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    p.err = readBytes(err);
    return p;
}

// The lines of a result file that do not hold `text`.
std::string linesWithout(const std::string& bytes, const std::string& text) {
    std::string kept;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start) + 1;
        const std::string line = bytes.substr(start, end - start);
        if (line.find(text) == std::string::npos) kept += line;
        start = end;
    }
    return kept;
}

}  // namespace

// A database cut short loses its last facility: the search still searches
// every whole record, and says on standard error which file ends in an
// incomplete record and how many bytes are left over, with part_record= on
// standard output. A database whose last record lacks its CR LF, or which
// ends in an end-of-file mark, loses nothing and the search says nothing.
TEST_F(DriverSearch, ADatabaseCutShortIsNamedAndSearchedToItsLastWholeRecord) {
    const std::string db = *root_ + "ws/db/";
    struct Database {
        const char* command;
        const char* file;
        const char* label;
        long recordLength;
        // Where the last record names its facility: the FM call sign, the
        // navaid or COM facility's name.
        std::size_t nameAt, nameLength;
    } databases[] = {{"fm", "FMALL.dat", "FCC", 111, 22, 4},
                     {"navaid", "A108M118.dat", "QVA", 137, 44, 24},
                     {"com", "G118M136.dat", "COM", 142, 44, 24}};
    struct Ending {
        const char* what;
        std::size_t cut;  // bytes cut off the end
        bool mark;        // an end-of-file mark after what is left
    } endings[] = {{"cut by 3", 3, false},
                   {"cut by 40", 40, false},
                   {"end-of-file mark", 0, true},
                   {"no CR LF after the last record", 2, false},
                   {"no CR LF, then the mark", 2, true}};
    const std::string search = " 1 38 77 0 0 0 0 3000 0";  // every facility of the sample region
    for (const auto& d : databases) {
        const std::string whole = readBytes(db + d.file);
        ASSERT_EQ(whole.size() % d.recordLength, 0u);
        const long records = static_cast<long>(whole.size()) / d.recordLength;
        std::string name = whole.substr(whole.size() - d.recordLength + d.nameAt, d.nameLength);
        name.erase(name.find_last_not_of(' ') + 1);

        const std::string reference = runFolder("whole", "");
        fs::remove(reference + "Rfi.plt");
        const Printed alone =
            runWithSettings(reference, *root_ + "settings.ini", std::string("search ") + d.command + search);
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const std::string first = readBytes(reference + "RfiSrch1.tmp");
        const std::string second = fs::exists(reference + "RfiSrch2.tmp") ? readBytes(reference + "RfiSrch2.tmp") : "";
        const long count = std::stol(alone.out.substr(alone.out.find("count=") + 6));

        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(d.command) + ", " + e.what);
            const std::string folder = runFolder("cut", "");
            fs::remove(folder + "Rfi.plt");
            const std::string cutFile = folder + "../" + d.file;
            writeBytes(cutFile, whole.substr(0, whole.size() - e.cut) + (e.mark ? "\x1a" : ""));
            std::string ini = readBytes(*root_ + "settings.ini");
            ini.replace(ini.find(db + d.file), db.size() + std::strlen(d.file), cutFile);
            writeBytes(folder + "../cut.ini", ini);

            const Printed r =
                runWithSettings(folder, folder + "../cut.ini", std::string("search ") + d.command + search);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            const bool lost = e.cut > 2;
            if (lost) {
                const long left = d.recordLength - static_cast<long>(e.cut);
                EXPECT_EQ(r.out, "status=0\ncount=" + std::to_string(count - 1) +
                                     "\npart_record=" + std::to_string(left) + "\n");
                EXPECT_EQ(r.err, "crv50: the " + std::string(d.label) + " database file " + cutFile +
                                     " ends in an incomplete record (" + std::to_string(left) +
                                     " bytes left over after record " + std::to_string(records - 1) +
                                     "), which was not searched\n");
            } else {
                EXPECT_EQ(r.out, alone.out);
                EXPECT_EQ(r.err, "");
            }
            EXPECT_EQ(readBytes(folder + "RfiSrch1.tmp"), lost ? linesWithout(first, name) : first);
            if (!second.empty()) {
                EXPECT_EQ(readBytes(folder + "RfiSrch2.tmp"), lost ? linesWithout(second, name) : second);
            }
        }
    }
}

// The frequency search rewrites its file in the current folder: killed
// part-way it leaves the file it found there as it was, and the next
// frequency search leaves nothing of the killed one beside its own file.
TEST_F(DriverSearch, AFrequencySearchKilledPartWayLeavesItsFileAsItWas) {
    const std::vector<std::string> frequency = {"search", "navaid", "0", "0", "0", "0", "0", "0", "0", "0", "108.1"};
    const std::string reference = runFolder("frequency-alone", "");
    fs::remove(reference + "Rfi.plt");
    ASSERT_EQ(runDriver(reference, frequency), 0);
    const std::string lines = readBytes(reference + "Fr108100.tmp");
    ASSERT_FALSE(lines.empty());

    const std::string folder = runFolder("frequency-killed", "");
    fs::remove(folder + "Rfi.plt");
    writeBytes(folder + "Fr108100.tmp", "earlier\r\n");
    const pid_t pid = startDriver(folder, frequency, "search:50");
    ASSERT_TRUE(stopped(pid));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(readBytes(folder + "Fr108100.tmp"), "earlier\r\n");

    ASSERT_EQ(runDriver(folder, frequency), 0);
    EXPECT_EQ(filesIn(folder), (std::map<std::string, std::string>{{"Fr108100.tmp", lines}}));
}

namespace {

// Whether the process `pid` waits for a file lock another holds.
bool waitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    const std::string waiter = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos) return true;
    return false;
}

// The sort of a search file: which file, by what keys. A key on columns that
// are blank in every line sorts nothing, and is still a rewrite of the file.
struct SortOf {
    const char* file;
    const char* keys;
    const char* length;
};
const SortOf kSorts[] = {
    {"RfiSrch1.tmp", "1:10:D", "136"},
    {"RfiSrch2.tmp", "1:14:D", "100"},
    {"RfiSrch1.tmp", "137:140", "140"},
};

std::vector<std::string> sortCommand(const SortOf& s) { return {"sort", s.file, s.keys, s.length}; }

// BYTES under the sort's file name, sorted as the driver sorts it alone.
std::string sortedAlone(const std::string& root, const SortOf& s, const std::string& bytes) {
    const std::string folder = root + "sorted-alone/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeBytes(folder + s.file, bytes);
    EXPECT_EQ(runDriver(folder, sortCommand(s)), 0);
    return readBytes(folder + s.file);
}

}  // namespace

// A sort of a search file while a search appends to the pair waits for the
// search's lock: the search's lines stay in both files and the sort sorts
// them with the earlier lines. Held at its stop points with the files locked
// (half of RfiSrch1.tmp staged, both staged, between the renames), the
// search goes on only once the sort waits for it.
TEST_F(DriverSearch, ASortWaitsForASearchThatAppends) {
    const std::string reference = runFolder("reference", "");
    fs::remove(reference + "Rfi.plt");
    ASSERT_EQ(runDriver(reference, kNavaidSearch), 0);
    const SearchLines search{readBytes(reference + "RfiSrch1.tmp"), readBytes(reference + "RfiSrch2.tmp")};
    // Earlier lines that a sort puts after the search's.
    const SearchLines earlier{"AAA earlier line 1\r\n", "AAA earlier line 2\r\n"};
    for (const SortOf& s : kSorts) {
        for (const int percent : {40, 60, 80}) {
            SCOPED_TRACE(std::string(s.file) + " by " + s.keys +
                         ", the search held at append:" + std::to_string(percent));
            const std::string folder = runFolder("sort-during-search", "");
            fs::remove(folder + "Rfi.plt");
            writeBytes(folder + "RfiSrch1.tmp", earlier.first);
            writeBytes(folder + "RfiSrch2.tmp", earlier.second);
            const pid_t searching = startDriver(folder, kNavaidSearch, "append:" + std::to_string(percent));
            ASSERT_TRUE(stopped(searching));
            const pid_t sorting = startDriver(folder, sortCommand(s), "");
            int status = 0;
            bool sortEnded = false;
            for (int i = 0; i < 20000 && !sortEnded && !waitsForALock(sorting); ++i) {
                sortEnded = ::waitpid(sorting, &status, WNOHANG) == sorting;
                if (!sortEnded) ::usleep(1000);
            }
            EXPECT_FALSE(sortEnded) << "the sort did not wait for the search";
            ::kill(searching, SIGCONT);
            EXPECT_EQ(exitCodeOf(searching), 0);
            if (!sortEnded) {
                ASSERT_EQ(::waitpid(sorting, &status, 0), sorting);
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            const bool first = std::string(s.file) == "RfiSrch1.tmp";
            const std::string one = earlier.first + search.first, two = earlier.second + search.second;
            EXPECT_EQ(readBytes(folder + "RfiSrch1.tmp"), first ? sortedAlone(*root_, s, one) : one);
            EXPECT_EQ(readBytes(folder + "RfiSrch2.tmp"), first ? two : sortedAlone(*root_, s, two));
            EXPECT_EQ(filesIn(folder).size(), 2u);
        }
    }
}

// A search killed between its two renames leaves RfiSrch2.tmp's lines staged
// beside it. A sort of either file completes the pair before it sorts, so
// that the staged lines are neither lost nor taken for a killed writer's
// temporary, and the next search finds both files whole and in step.
TEST_F(DriverSearch, ASortAfterASearchKilledBetweenItsRenamesKeepsThePairInStep) {
    const std::string reference = runFolder("reference", "");
    fs::remove(reference + "Rfi.plt");
    ASSERT_EQ(runDriver(reference, kNavaidSearch), 0);
    const SearchLines search{readBytes(reference + "RfiSrch1.tmp"), readBytes(reference + "RfiSrch2.tmp")};
    const SearchLines earlier{"earlier line 1\r\n", "earlier line 2\r\n"};
    for (const SortOf& s : kSorts) {
        SCOPED_TRACE(std::string(s.file) + " by " + s.keys);
        const std::string folder = runFolder("sort-after-kill", "");
        fs::remove(folder + "Rfi.plt");
        writeBytes(folder + "RfiSrch1.tmp", earlier.first);
        writeBytes(folder + "RfiSrch2.tmp", earlier.second);
        const pid_t pid = startDriver(folder, kNavaidSearch, "append:80");
        ASSERT_TRUE(stopped(pid));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_EQ(readBytes(folder + "RfiSrch2.tmp"), earlier.second);

        EXPECT_EQ(runDriver(folder, sortCommand(s)), 0);
        const bool first = std::string(s.file) == "RfiSrch1.tmp";
        const std::string one = earlier.first + search.first, two = earlier.second + search.second;
        const std::string sortedOne = first ? sortedAlone(*root_, s, one) : one;
        const std::string sortedTwo = first ? two : sortedAlone(*root_, s, two);
        EXPECT_EQ(filesIn(folder),
                  (std::map<std::string, std::string>{{"RfiSrch1.tmp", sortedOne}, {"RfiSrch2.tmp", sortedTwo}}));

        ASSERT_EQ(runDriver(folder, kNavaidSearch), 0);
        EXPECT_EQ(filesIn(folder), (std::map<std::string, std::string>{{"RfiSrch1.tmp", sortedOne + search.first},
                                                                       {"RfiSrch2.tmp", sortedTwo + search.second}}));
    }
}

// When RfiSrch2.tmp was rewritten after such a kill by something that took no
// lock, the staged lines no longer continue it: the next search or sort
// refuses, naming the files, and leaves everything as it stands; once the
// user removes the mark, the staged lines are given up and searches go on.
TEST_F(DriverSearch, StagedLinesThatNoLongerFitTheirFileStopTheNextWriter) {
    const std::string folder = runFolder("staged-no-longer-fit", "");
    fs::remove(folder + "Rfi.plt");
    writeBytes(folder + "RfiSrch1.tmp", "earlier line 1\r\n");
    writeBytes(folder + "RfiSrch2.tmp", "earlier line 2\r\n");
    const pid_t pid = startDriver(folder, kNavaidSearch, "append:80");
    ASSERT_TRUE(stopped(pid));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    writeBytes(folder + "RfiSrch2.tmp", "edited by hand\r\n");
    const auto before = filesIn(folder);
    std::string mark, pending;
    for (const auto& [name, bytes] : before) {
        if (name.starts_with("RfiSrch1.tmp.tmp")) mark = name;
        if (name.starts_with("RfiSrch2.tmp.tmp")) pending = name;
    }
    ASSERT_FALSE(mark.empty());
    ASSERT_EQ(pending, "RfiSrch2.tmp" + mark.substr(12));

    const std::string ini = *root_ + "settings.ini";
    const std::string search = "search navaid 1 39.3375 77.7611 0 0 0 0 60 0";
    const Printed searched = runWithSettings(folder, ini, search);
    EXPECT_EQ(searched.exitCode, 2);
    EXPECT_EQ(searched.err,
              "crv50: the search results were not kept: Remove " + mark + " to give up the lines for RfiSrch2.tmp in " +
                  pending +
                  ", of a search stopped between its renames: RfiSrch2.tmp was changed since. Nothing was changed.\n");
    EXPECT_EQ(filesIn(folder), before);
    const Printed sorted = runWithSettings(folder, ini, "sort RfiSrch1.tmp 1:10 136");
    EXPECT_EQ(sorted.exitCode, 2);
    EXPECT_NE(sorted.err.find("Remove " + mark + " to give up the lines for RfiSrch2.tmp in " + pending),
              std::string::npos)
        << sorted.err;
    EXPECT_EQ(filesIn(folder), before);

    fs::remove(folder + mark);
    EXPECT_EQ(runWithSettings(folder, ini, search).exitCode, 0);
    const auto after = filesIn(folder);
    EXPECT_EQ(after.size(), 2u);
    EXPECT_TRUE(after.at("RfiSrch2.tmp").starts_with("edited by hand\r\n"));
}
