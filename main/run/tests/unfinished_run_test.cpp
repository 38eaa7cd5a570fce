// A run of the driver that does not finish, stopped at a known place inside
// each of its steps: killed (kill -9), or meeting a full disk (no file may
// grow any more) from there on. Each leaves the run mark in its folder, and
// every reader of the results says the run did not finish: the file browser,
// the report viewer, the plot window, the driver's own output and the main
// job's summary. The next run in the folder works and clears the mark, and
// its results read as a whole run's.
//
// The driver stops itself at the step's first progress point past 50 %
// (CRV50_STOP_AT), so the test waits on the process's state, never on a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "crv/common/app_state.h"
#include "crv/common/text_utils.h"
#include "crv/common/ui/file_browser_model.h"
#include "crv/testing/files.h"
#include "crv/testing/scoped_env.h"
#include "crv/viewers/plot_window_controller.h"
#include "crv/viewers/report_viewer_controller.h"

namespace fs = std::filesystem;

namespace {

using crv::testing::readBytes;
using crv::testing::writeBytes;

const std::string kDriver = std::string(CRV_BIN_DIR) + "crv50";
const char* const kNote = "(unfinished run)";

std::map<std::string, std::string> contentsOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = readBytes(e.path().string());
    return files;
}

// What a shell command printed, and how it ended.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class UnfinishedRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new crv::testing::ScratchFolder("crv-unfinished");
        const std::string ws = root_->path() + "ws/";
        generated_ = std::system((std::string(CRV_BIN_DIR) + "crv_sample " + ws + " >/dev/null").c_str()) == 0;
        fs::create_directories(root_->path() + "tmp");
        fs::permissions(root_->path() + "tmp", fs::perms::owner_all, fs::perm_options::replace);
        writeBytes(root_->path() + "settings.ini", "[Paths]\nFCC Database=" + ws + "db/FMALL.dat\nQVA Database=" + ws +
                                                       "db/A108M118.dat\nCOM Database=" + ws +
                                                       "db/G118M136.dat\nData Folder=" + ws +
                                                       "Data/\nOutput Folder=" + ws + "Output/\nUser Folder=" + ws +
                                                       "User/\n[General]\nModel Type=SCI\n");
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(generated_) << "crv_sample failed";
        tmp_.emplace("TMPDIR", root_->path() + "tmp");
        settings_.emplace("CORVANE_SETTINGS", root_->path() + "settings.ini");
    }

    static std::string comCase() { return readBytes(root_->path() + "ws/Data/SampleCOM.dat"); }

    // A fresh run folder holding the case as "Rfi.plt".
    static std::string runFolder(const std::string& name) {
        const std::string run = root_->path() + "runs/" + name + "/";
        fs::remove_all(run);
        fs::create_directories(run);
        writeBytes(run + "Rfi.plt", comCase());
        return run;
    }

    // A "crv50 run FOLDER" started; with `stopAt` it stops itself there. A
    // write past the file size limit fails as on a full disk (the signal it
    // would raise is ignored). Its output comes through a pipe: a log file
    // would take nothing once no file may grow.
    struct Started {
        pid_t pid = -1;
        int output = -1;
    };
    static Started startRun(const std::string& folder, const std::string& stopAt) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], 1);
            ::dup2(pipeFds[1], 2);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            std::signal(SIGXFSZ, SIG_IGN);
            if (!stopAt.empty()) ::setenv("CRV50_STOP_AT", stopAt.c_str(), 1);
            ::execl(kDriver.c_str(), kDriver.c_str(), "--quiet", "run", folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        return {pid, pipeFds[0]};
    }

    // Everything the run wrote until it ended (or was killed).
    static std::string drain(int fd) {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        return out;
    }

    // Every reader of the folder's results says whether the run finished.
    static void expectReadersSay(const std::string& folder, const std::string& log, bool finished) {
        crv::common::AppState state;
        state.OutputFolder = folder;
        crv::common::ui::FileBrowserModel browser(state);
        browser.selectFolder(browser.start(4, false));
        browser.setTypeIndex(4);  // every plot file: plots, receiver points, pattern plots
        EXPECT_EQ(browser.unfinishedRun(), !finished);
        ASSERT_FALSE(browser.items().empty());
        std::string plots;
        for (const auto& item : browser.items()) {
            EXPECT_EQ(endsWith(item.description, kNote), !finished) << item.name << ": " << item.description;
            plots += (plots.empty() ? "" : "|") + item.name;
        }

        crv::viewers::PlotWindowController plotWindow;
        plotWindow.setList(folder, crv::common::splitFileList(plots));
        EXPECT_EQ(plotWindow.caption(), finished ? " CRV Plot" : " CRV Plot (unfinished run)");

        if (fs::exists(folder + "Rfi.txt")) {
            browser.setTypeIndex(0);
            ASSERT_FALSE(browser.items().empty());
            EXPECT_EQ(endsWith(browser.items()[0].description, kNote), !finished);
            crv::viewers::ReportViewerController reportViewer;
            reportViewer.setList(folder, "Rfi.txt");
            EXPECT_EQ(reportViewer.LoadFile(), std::nullopt);
            EXPECT_EQ(reportViewer.caption(),
                      finished ? " CRV Report -- Rfi.txt" : " CRV Report -- Rfi.txt (unfinished run)");
        }

        const std::string summary =
            commandOutput(std::string(CRV_SOURCE_DIR) + "/scripts/run_summary.sh '" + folder + "' '" + log + "'");
        EXPECT_EQ(summary.find("UNFINISHED") != std::string::npos, !finished) << summary;
    }

    static inline crv::testing::ScratchFolder* root_ = nullptr;
    static inline bool generated_ = false;

private:
    std::optional<crv::testing::ScopedEnv> tmp_, settings_;
};

}  // namespace

// Killed, or out of disk, inside each of the five steps of a VHF COM case.
TEST_F(UnfinishedRun, EveryReaderSaysSoAndTheNextRunClearsTheMark) {
    const std::string whole = runFolder("whole");
    const std::string wholeLog = root_->path() + "whole.log";
    ASSERT_EQ(std::system((kDriver + " --quiet run " + whole + " > " + wholeLog).c_str()), 0);
    const auto wholeFiles = contentsOf(whole);
    ASSERT_FALSE(wholeFiles.count("Rfi.unfinished"));
    expectReadersSay(whole, wholeLog, true);

    for (const char* step : {"grid", "evaluate", "b1-2sig", "b1-3sig", "grndcom"}) {
        for (const bool fullDisk : {false, true}) {
            SCOPED_TRACE(std::string(fullDisk ? "full disk in " : "killed in ") + step);
            const std::string folder = runFolder("stopped");
            const std::string log = root_->path() + "stopped.log";
            const Started run = startRun(folder, std::string(step) + ":50");
            ASSERT_GT(run.pid, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(run.pid, &status, WUNTRACED), run.pid);
            if (!WIFSTOPPED(status)) FAIL() << "the run ended before it reached " << step << ":\n" << drain(run.output);
            EXPECT_TRUE(fs::exists(folder + "Rfi.unfinished"));
            std::string output;
            if (fullDisk) {
                const rlimit none{0, RLIM_INFINITY};
                ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, &none, nullptr), 0);
                ::kill(run.pid, SIGCONT);
                output = drain(run.output);
                ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
                ASSERT_TRUE(WIFEXITED(status));
                EXPECT_EQ(WEXITSTATUS(status), 2) << output;
                EXPECT_NE(output.find(std::string(step) + ".status=2\n"), std::string::npos) << output;
                EXPECT_TRUE(endsWith(output, "\nunfinished=" + folder + "Rfi.unfinished\n")) << output;
            } else {
                ::kill(run.pid, SIGKILL);
                ASSERT_EQ(::waitpid(run.pid, &status, 0), run.pid);
                EXPECT_TRUE(WIFSIGNALED(status));
                output = drain(run.output);
            }
            writeBytes(log, output);
            const std::string mark = readBytes(folder + "Rfi.unfinished");
            EXPECT_EQ(mark.rfind("This run did not finish: case Rfi.plt, started ", 0), 0u) << mark;
            expectReadersSay(folder, log, false);

            // The next run starts from what is there.
            ASSERT_EQ(std::system((kDriver + " --quiet run " + folder + " > " + log + " 2>&1").c_str()), 0)
                << readBytes(log);
            EXPECT_EQ(readBytes(log).find("unfinished="), std::string::npos);
            EXPECT_EQ(contentsOf(folder), wholeFiles);
            expectReadersSay(folder, log, true);
        }
    }
}
