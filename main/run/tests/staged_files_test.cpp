// The search files and the new case file are staged the platform's way: two
// programs writing the same files at once each write their own temporary,
// and what a killed program leaves is a temporary the next writer removes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "crv/common/file_system.h"
#include "crv/platform/output_file.h"
#include "records.h"
#include "run_test_support.h"

using namespace crv::main::run;
using namespace crv::main::run::test;
using crv::binding::FakeEngine;
using crv::binding::Progress;
using crv::binding::SearchParams;

namespace {

const std::string kProponent = proponentRecord("WXYZ-FM", "98.100", "38 30 00", "77 00 00");

std::string navLine(const std::string& id, const std::string& freq, int svType) {
    std::string l = navaidRecord(id, "90", freq, "38 10 00", "77 05 00", svType, svType == 8 ? 50 : 0);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
}

// The search appends the lines to both result files and reports one hit a line.
FakeEngine::SearchScript appending(Workspace& w, std::vector<std::string> lines) {
    return [&w, lines](std::int16_t, const SearchParams&, const Progress& progress, std::int16_t& status,
                       std::int16_t& count) {
        std::ofstream a(w.temp("RfiSrch1.tmp"), std::ios::binary | std::ios::app);
        std::ofstream b(w.temp("RfiSrch2.tmp"), std::ios::binary | std::ios::app);
        for (const auto& l : lines) {
            a << l << "\r\n";
            b << l.substr(0, 40) << "\r\n";
        }
        count = static_cast<std::int16_t>(lines.size());
        if (progress && progress(50)) status = 1;
    };
}

std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = readBytes(e.path());
    return files;
}

bool onlyStagedTemporaries(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (!crv::platform::isStagedTemporaryName(e.path().filename().string())) return false;
    return true;
}

}  // namespace

// A second program writes the navaid search files of the same proponent into
// the same output folder while the first is writing them: each program's
// files are whole when it ends, the second's first, then the first's, and a
// file of the user's named like the target and a suffix is left alone.
TEST(StagedSearchFiles, TwoProgramsWritingTheSameFilesKeepTheirOwn) {
    Workspace first("staged-a"), second("staged-b");
    second.state.OutputFolder = first.state.OutputFolder;
    for (Workspace* w : {&first, &second}) {
        w->state.ProponentRecord = kProponent;
        w->state.UseCOMDB = 0;
    }
    const std::string mine = first.output("nav@WXYZ.plt.part");
    writeBytes(mine, "the user's own\r\n");
    const std::string a = navLine("IAB", "109.100", 0), b = navLine("VXY", "112.300", 6);
    FakeEngine engineA, engineB;
    engineA.onSearchDB = appending(first, {a});
    engineB.onSearchDB = appending(second, {b});

    std::map<std::string, std::string> secondsFiles;
    bool secondRan = false;
    first.progress.onValue = [&] {
        // Once the first program's files are open beside their targets.
        if (secondRan || filesIn(first.state.OutputFolder).size() < 3) return;
        secondRan = true;
        std::int32_t count = -1;
        second.controller(engineB).SearchForNavaids(count);
        EXPECT_EQ(count, 1) << texts(second.messages);
        secondsFiles = filesIn(first.state.OutputFolder);
    };
    std::int32_t count = -1;
    first.controller(engineA).SearchForNavaids(count);
    ASSERT_TRUE(secondRan);
    EXPECT_EQ(count, 1) << texts(first.messages);

    auto plot = [](const std::string& line) { return crlf({"CRV Version 5.0.6", line, " $$$", kProponent}); };
    EXPECT_EQ(secondsFiles["nav@WXYZ.plt"], plot(b));
    EXPECT_EQ(secondsFiles["vor@WXYZ.plt"], plot(b));
    const auto files = filesIn(first.state.OutputFolder);
    EXPECT_EQ(files.at("nav@WXYZ.plt"), plot(a));
    EXPECT_EQ(files.at("loc@WXYZ.plt"), plot(a));
    EXPECT_EQ(files.count("vor@WXYZ.plt"), 0u);  // the first found no VOR: its files are a set of their own
    EXPECT_EQ(files.at("nav@WXYZ.plt.part"), "the user's own\r\n");
    EXPECT_EQ(files.size(), 4u);  // nav@, loc@, the report and the user's file
    EXPECT_TRUE(first.messages.messages.empty()) << texts(first.messages);
}

// A program killed while it writes the FM search files and the new case file
// leaves the case file the user agreed to replace as it was, and nothing
// beside the files but temporaries that no program holds; the next search
// that writes those files removes them.
TEST(StagedSearchFiles, AKilledProgramLeavesOnlyTemporariesTheNextWriterRemoves) {
    Workspace w("staged-killed");
    w.state.NavaidRecord = navaidRecord("ABC", "90", "109.100", "38 00 00", "77 00 00", 0);
    w.state.ProponentRecord = proponentRecord("WPRP-FM", "98.100", "38 10 00", "77 00 00");
    w.questions.savePath = w.data("new.dat");
    writeBytes(w.data("new.dat"), "the case before\r\n");
    const std::string source = sourceLine("WAAA-FM", "92.100", "38 05 00", "77 01 00", "LIC");
    FakeEngine engine;
    engine.onSearchDB = appending(w, {source});

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Killed as soon as its files stand beside their targets.
        w.progress.onValue = [&] {
            if (!fs::is_empty(w.state.OutputFolder)) ::raise(SIGKILL);
        };
        std::int32_t count = -1;
        w.controller(engine).SearchForRFSources(count);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program was not killed inside the writer";
    EXPECT_FALSE(fs::is_empty(w.state.OutputFolder));
    EXPECT_TRUE(onlyStagedTemporaries(w.state.OutputFolder));
    EXPECT_EQ(readBytes(w.data("new.dat")), "the case before\r\n");

    std::int32_t count = -1;
    w.controller(engine).SearchForRFSources(count);
    EXPECT_EQ(count, 2) << texts(w.messages);  // the station and the proponent
    const auto files = filesIn(w.state.OutputFolder);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.count("fm@ABC.plt") && files.count("fm@ABC.txt"));
    EXPECT_EQ(readBytes(w.data("new.dat")), files.at("fm@ABC.plt"));
    EXPECT_EQ(filesIn(w.state.DataFolder).size(), 1u);
}
