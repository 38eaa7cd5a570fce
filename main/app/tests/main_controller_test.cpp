/*
 * Tests MainController against fakes. FakeRun records the engine's searches, runs and prints and
 * answers with scripted counts. FakeDialogs plays scripted answers of the new-case dialogs. The
 * fixture's EntryPoints lambdas log each editor and browser call into `calls` and hand out queued
 * FileSelections. Each test gets its own folder under the temporary directory, with db, Data and
 * Output folders and two one-line database files, and the controller is built on them. Assertions
 * compare the call lists, the presenter's messages and the names in the output folder before and
 * after a command. Later tests cover the question about earlier results, settings saved at exit,
 * and the hold that keeps another program's run and this one's apart.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "crv/common/configuration.h"
#include "crv/common/dialog_services.h"
#include "crv/common/output_housekeeping.h"
#include "crv/main/app/main_controller.h"
#include "crv/testing/other_run.h"
#include "crv/testing/recording_presenter.h"

using namespace crv::main;
using crv::common::AppState;
using crv::common::Message;
using crv::common::MessageAnswer;

namespace {

using Recorder = crv::testing::RecordingPresenter;

// Each override appends one line to `calls`, so a test checks the order of engine calls as plain
// strings.
struct FakeRun : RunControl {
    std::vector<std::string> calls;
    // One count per proponent search, taken from the front; once the queue is empty, each search
    // finds 1.
    std::deque<int> proponentCounts;
    int navaidCount = 1;
    int rfCount = 1;
    // Called inside a proponent search or a simulation run, while the controller is still in the
    // command, so a test can call back into it from there.
    std::function<void()> duringCall;
    // What the run leaves in its folder (nothing unless a test says).
    std::function<void(const std::string& folder, const std::string& file)> onRun;
    void SearchForProponents(float lat, float lon, float radius, std::int32_t& count) override {
        // The coordinates are cut to whole numbers for the log, so GetParams's 39, 77, 3 show as
        // "39 77 3".
        calls.push_back("SearchForProponents " + std::to_string(static_cast<int>(lat)) + " " +
                        std::to_string(static_cast<int>(lon)) + " " + std::to_string(static_cast<int>(radius)));
        count = proponentCounts.empty() ? 1 : proponentCounts.front();
        if (!proponentCounts.empty()) proponentCounts.pop_front();
        if (duringCall) duringCall();
    }
    void SearchForNavaids(std::int32_t& count) override {
        calls.push_back("SearchForNavaids");
        count = navaidCount;
    }
    void SearchForRFSources(std::int32_t& count) override {
        calls.push_back("SearchForRFSources");
        count = rfCount;
    }
    void RunSimulation(const std::string& folder, const std::string& file) override {
        calls.push_back("RunSimulation " + folder + " " + file);
        // onRun goes first, so the files it leaves are already there when duringCall looks.
        if (onRun) onRun(folder, file);
        if (duringCall) duringCall();
    }
    void PrintResults(const std::string& folder) override { calls.push_back("PrintResults " + folder); }
    void requestCancel() override { calls.push_back("requestCancel"); }
};

// Scripted answers of the new-case dialogs.
struct FakeDialogs : NewCaseDialogs {
    struct Params {
        bool canceled;
        bool manual;
    };
    std::deque<Params> params;
    std::deque<std::pair<bool, bool>> selections;  // canceled, manual
    bool navCanceled = false;
    bool manualCanceled = false;
    std::vector<std::string> calls;
    // The call is logged with " manual" when the controller passes `manual` already set, which
    // shows the dialog reopened for manual entry. An empty queue cancels.
    void GetParams(float& lat, float& lon, float& radius, bool& manual, bool& canceled) override {
        calls.push_back(std::string("GetParams") + (manual ? " manual" : ""));
        const Params p = params.empty() ? Params{true, false} : params.front();
        if (!params.empty()) params.pop_front();
        canceled = p.canceled;
        if (!canceled) manual = p.manual;
        // Only an OK that is not manual fills in coordinates; on cancel, `manual` keeps what the
        // controller passed.
        if (!canceled && !manual) {
            lat = 39;
            lon = 77;
            radius = 3;
        }
    }
    void SelectProponent(bool& canceled, bool& manual) override {
        calls.push_back("SelectProponent");
        // An empty queue picks a proponent: neither cancelled nor manual.
        auto [c, m] = selections.empty() ? std::pair{false, false} : selections.front();
        if (!selections.empty()) selections.pop_front();
        canceled = c;
        manual = m;
    }
    void SelectNavaid(bool& canceled) override {
        calls.push_back("SelectNavaid");
        canceled = navCanceled;
    }
    void ManualNavaidEntry(bool& canceled) override {
        calls.push_back("ManualNavaidEntry");
        canceled = manualCanceled;
    }
};

struct Fixture : ::testing::Test {
    void SetUp() override {
        // The process id and the test's name make each test's folder its own, and remove_all first
        // clears anything a crashed run left.
        root =
            std::filesystem::temp_directory_path() / ("crv_main_app_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "db");
        std::filesystem::create_directories(root / "Output");
        std::filesystem::create_directories(root / "Data");
        // Both database files exist and both are flagged in use, so a new case can start unless a
        // test takes one away.
        for (const char* db : {"FMALL.dat", "A108M118.dat"}) std::ofstream(root / "db" / db) << "x\n";
        state.FCCDatabase = (root / "db/FMALL.dat").string();
        state.QVADatabase = (root / "db/A108M118.dat").string();
        state.UseFCCDB = 1;
        state.UseQVADB = 1;
        // The folders end in '/', which the expected strings such as OutputFolder + "a/" rely on.
        state.OutputFolder = (root / "Output").string() + "/";
        state.DataFolder = (root / "Data").string() + "/";
        state.ModelType = "FLD";
        store = std::make_unique<crv::platform::SettingsStore>((root / "settings.ini").string());
        controller =
            std::make_unique<MainController>(MainServices{state, *store, presenter, entries, run, dialogs, identity});
        entries.EditDataFile = [this](std::int32_t& r) {
            calls.push_back("EditDataFile " + state.CaseFile);
            r = editResult;
        };
        // An empty queue gives a default FileSelection, which the tests use as the browser
        // cancelled.
        entries.ShowFiles = [this](int kind, bool reload) {
            calls.push_back("ShowFiles " + std::to_string(kind) + (reload ? " reload" : ""));
            FileSelection s;
            if (!selections.empty()) {
                s = selections.front();
                selections.pop_front();
            }
            return s;
        };
        entries.SetUpPrinter = [this] {
            calls.push_back("SetUpPrinter");
            return true;
        };
        entries.DisplayReports = [this](const std::string& d, const std::string& f, bool) {
            calls.push_back("DisplayReports " + d + " " + f);
        };
        entries.DisplayPlots = [this](const std::string& d, const std::string& f, bool) {
            calls.push_back("DisplayPlots " + d + " " + f);
        };
        // The entries not set above get one from fillMissingEntries;
        // EntriesNotWiredAreReportedAsErrors shows that each of them reports an error.
        fillMissingEntries(entries, presenter);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // A one-line file of the given name in the output folder; only its name matters to these
    // tests.
    void writeOutput(const std::string& name) { std::ofstream(root / "Output" / name) << "x\r\n"; }

    std::filesystem::path root;
    AppState state;
    std::unique_ptr<crv::platform::SettingsStore> store;
    Recorder presenter;
    EntryPoints entries;
    FakeRun run;
    FakeDialogs dialogs;
    crv::resources::Identity identity = crv::resources::identityOf(crv::resources::Edition::Field);
    std::unique_ptr<MainController> controller;
    std::vector<std::string> calls;
    std::deque<FileSelection> selections;
    std::int32_t editResult = 1;
};

}  // namespace

TEST_F(Fixture, NavSelectEnabledOnlyWithANavaidSearchFile) {
    EXPECT_FALSE(controller->navSelectEnabled());
    writeOutput("nav@WX.plt");  // two characters: not a match for "nav@????.plt"
    EXPECT_FALSE(controller->navSelectEnabled());
    // Capitals still match the four-character pattern.
    writeOutput("NAV@WXYZ.PLT");
    EXPECT_TRUE(controller->navSelectEnabled());
}

TEST_F(Fixture, CalibrationToolOnlyInTheScientificEdition) {
    EXPECT_FALSE(controller->calibrationVisible());
    // The edition follows ModelType: "FLD" hides the tool and "SCI" shows it.
    state.ModelType = "SCI";
    EXPECT_TRUE(controller->calibrationVisible());
}

TEST_F(Fixture, NewProponentLoopsBackAfterManualAndAfterAnEmptySearch) {
    // Search finds nothing -> dialog again; search finds 2, list says Manual ->
    // dialog again in manual entry; manual OK -> navaid search -> selection.
    dialogs.params = {{false, false}, {false, false}, {false, true}};
    // Trace: the first OK searches and finds 0, so the parameters are asked again. The second
    // finds 2, and the list answers Manual, so GetParams comes back in manual entry. The third OK
    // is manual, so no proponent search follows, and the navaid and RF-source searches run before
    // SelectNavaid.
    run.proponentCounts = {0, 2};
    dialogs.selections = {{false, true}};
    controller->FileNew();
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"GetParams", "GetParams", "SelectProponent", "GetParams manual",
                                                       "SelectNavaid"}));
    EXPECT_EQ(run.calls, (std::vector<std::string>{"SearchForProponents 39 77 3", "SearchForProponents 39 77 3",
                                                   "SearchForNavaids", "SearchForRFSources"}));
    // No case file has been named yet, hence the trailing space.
    EXPECT_EQ(calls.back(), "EditDataFile ");
}

TEST_F(Fixture, CancellingEitherDialogEndsWithoutANavaidSearch) {
    // The first New is cancelled in the parameters dialog; the second is cancelled in the
    // proponent list.
    dialogs.params = {{true, false}};
    controller->FileNew();
    dialogs.params = {{false, false}};
    dialogs.selections = {{true, false}};
    controller->FileNew();
    for (const auto& c : run.calls) EXPECT_NE(c, "SearchForNavaids");
}

// Each command is cancelled in its own dialog in turn: New, Manual Entry, Select Navaid, and the
// run's case browser.
TEST_F(Fixture, ACancelledSelectionCostsNoResults) {
    writeOutput("Rfi.txt");
    dialogs.params = {{true, false}};
    controller->FileNew();  // the proponent dialog cancelled
    dialogs.manualCanceled = true;
    controller->NavManual();
    dialogs.navCanceled = true;
    writeOutput("nav@ABCD.plt");
    controller->NavSelect();
    selections = {FileSelection{}};  // the case browser cancelled
    controller->SimRun();
    EXPECT_TRUE(std::filesystem::exists(root / "Output/Rfi.txt"));
    EXPECT_TRUE(presenter.messages.empty());  // nobody was even asked

    // A manual entry that is not cancelled: the question comes after it, and OK clears.
    dialogs.manualCanceled = false;
    controller->NavManual();
    // Once the manual entry is confirmed, the results question is asked once, after the dialog.
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].buttons, crv::common::MessageButtons::OkCancel);
    EXPECT_FALSE(std::filesystem::exists(root / "Output/Rfi.txt"));
    EXPECT_EQ(dialogs.calls.back(), "ManualNavaidEntry");
}

TEST_F(Fixture, MissingDatabasesStopANewCase) {
    // The FCC database is both unnamed and off, so New warns once and opens no dialog.
    state.FCCDatabase.clear();
    state.UseFCCDB = 0;
    controller->FileNew();
    EXPECT_TRUE(dialogs.calls.empty());
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].title, "Warning");
}

TEST_F(Fixture, RunOfSeveralFilesGoesIntoOneFolderEach) {
    // '|' separates the chosen files, and each of several files runs in OutputFolder +
    // runFolderName + "/", so a.v2.dat runs in "a.v2/".
    selections = {FileSelection{state.DataFolder, "a.dat|a.v2.dat", 2}};
    EXPECT_EQ(controller->SimRun(), AfterCommand::OpenResultsMenu);
    const std::string out = state.OutputFolder;
    EXPECT_EQ(run.calls, (std::vector<std::string>{"RunSimulation " + out + "a/ a.dat",
                                                   "RunSimulation " + out + "a.v2/ a.v2.dat"}));
    EXPECT_TRUE(std::filesystem::is_directory(root / "Output/a"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "Output/a.v2"));
    run.calls.clear();
    selections = {FileSelection{state.DataFolder, "b.dat", 2}};
    // A single file runs in the output folder itself; FakeRun adds the space, which gives out + "
    // b.dat", followed by the print.
    EXPECT_EQ(controller->SimAuto(), AfterCommand::Nothing);
    EXPECT_EQ(run.calls, (std::vector<std::string>{"RunSimulation " + out + " b.dat", "PrintResults " + out}));
}

TEST_F(Fixture, EditorResultsRunAndPrint) {
    selections = {FileSelection{"/x/cases", "c.dat", 1}};
    editResult = 2;
    // Result 2 (save and run) opens the results menu; result 3 (run and print) ends with nothing
    // to open.
    EXPECT_EQ(controller->FileOpen(), AfterCommand::OpenResultsMenu);
    EXPECT_EQ(state.DataFolder, "/x/cases/");
    EXPECT_EQ(state.CaseFile, "c.dat");
    editResult = 3;
    // OpenRecent splits the path into DataFolder "/y/" and the case file.
    EXPECT_EQ(controller->OpenRecent("/y/d.dat"), AfterCommand::Nothing);
    EXPECT_EQ(state.DataFolder, "/y/");
    EXPECT_EQ(run.calls.back(), "PrintResults " + state.OutputFolder);
    // A browser opened a second time reloads its state.
    selections = {FileSelection{}};
    controller->FileOpen();
    EXPECT_EQ(calls.back(), "ShowFiles 1 reload");
}

TEST_F(Fixture, ResultsBrowserReopensAfterEachViewerAndFollowsTheKind) {
    // The first selection has kind 3 and the second kind 4, so each browser opened again after a
    // viewer takes the kind of the file just shown. The empty third selection ends the loop.
    selections = {FileSelection{"/o", "Rfi.txt", 3}, FileSelection{"/o", "01____A2.plt", 4}, FileSelection{}};
    controller->FileResults();
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowFiles 3", "DisplayReports /o/ Rfi.txt", "ShowFiles 3 reload",
                                               "DisplayPlots /o/ 01____A2.plt", "ShowFiles 4 reload"}));
}

TEST_F(Fixture, ClosingDuringACallCancelsItAndClosesAfterwards) {
    // Inside the first run the controller is busy and its commands are disabled; a nested command
    // does nothing, and a close is only noted.
    run.duringCall = [this] {
        EXPECT_TRUE(controller->busy());
        EXPECT_FALSE(controller->commandsEnabled());
        EXPECT_EQ(controller->SimRun(), AfterCommand::Nothing);  // no second command inside the first
        EXPECT_FALSE(controller->requestClose());
    };
    selections = {FileSelection{state.DataFolder, "a.dat|b.dat", 2}};
    // The noted close cancels the run and skips b.dat, and the command returns Close.
    EXPECT_EQ(controller->SimRun(), AfterCommand::Close);
    EXPECT_EQ(run.calls,
              (std::vector<std::string>{"RunSimulation " + state.OutputFolder + "a/ a.dat", "requestCancel"}));
    EXPECT_FALSE(controller->busy());
    EXPECT_TRUE(controller->requestClose());
}

TEST_F(Fixture, EntriesNotWiredAreReportedAsErrors) {
    // Neither entry is wired, so each one reports; the first message names the radiation pattern
    // editor.
    controller->ToolsRadPat();
    controller->ToolsPaths();
    ASSERT_EQ(presenter.messages.size(), 2u);
    EXPECT_EQ(presenter.messages[0].text, " This program was built without the radiation pattern editor. ");
}

TEST_F(Fixture, DatesOfDatabaseFiles) {
    // The FM file is dated now, so its section has a file line and a date.
    std::filesystem::last_write_time(root / "db/FMALL.dat", std::filesystem::file_time_type::clock::now());
    const std::string text = DatesText(state);
    const std::string fm = state.FCCDatabase;
    // 21 characters for "FM Station Database:\r", 13 for "     File:   ", then the path and "\r".
    EXPECT_EQ(text.substr(0, 21 + 13 + fm.size() + 1), "FM Station Database:\r     File:   " + fm + "\r");
    EXPECT_NE(text.find("\r\r"
                        "Navaid Database:\r"),
              std::string::npos);
    // No VHF COM database is set in the fixture, so its section ends the text with "File not
    // specified".
    const std::string tail = "VHF COM Database:\r     File not specified";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(MainTexts, FileDateFormat) {
    // With TZ set to UTC, the local time printed is fixed.
    setenv("TZ", "UTC", 1);
    tzset();
    // 13 * 3600 + 5 * 60 = 47100 seconds into the day gives 01:05 pm; 300 seconds gives hour 0,
    // printed as 12 am.
    EXPECT_EQ(formatFileDate(1014854400 + 13 * 3600 + 5 * 60), "02/28/02  01:05 pm");  // 2002-02-28 13:05 UTC
    EXPECT_EQ(formatFileDate(1014854400 + 5 * 60), "02/28/02  12:05 am");
}

TEST(MainTexts, AboutBoxOfEachEdition) {
    const Message fld = AboutMessage(crv::resources::identityOf(crv::resources::Edition::Field));
    EXPECT_EQ(fld.title, " About CRV");
    EXPECT_EQ(fld.text, "Corvane\r\rVersion 5.0.7\r\rFebruary 28, 2002");
    const Message sci = AboutMessage(crv::resources::identityOf(crv::resources::Edition::Scientific));
    EXPECT_EQ(sci.title, " About CRV_Sci");
    EXPECT_EQ(sci.text.substr(0, 20), "Corvane (Scientific)");
}

TEST(MainTexts, RunFolderNames) {
    // The last ".dat" is taken off; a name without it stays as it is.
    EXPECT_EQ(runFolderName("a.dat"), "a");
    EXPECT_EQ(runFolderName("a.v2.dat"), "a.v2");
    EXPECT_EQ(runFolderName("noext"), "noext");
    // ".." and "...dat" (which leaves "..") give "_", and ".dat" keeps its name rather than
    // leaving an empty one.
    EXPECT_EQ(runFolderName(".."), "_");  // never the folder itself or its parent
    EXPECT_EQ(runFolderName("...dat"), "_");
    EXPECT_EQ(runFolderName(".dat"), ".dat");
    // '/' and a tab become '_'.
    EXPECT_EQ(runFolderName("A/B.dat"), "A_B");
    EXPECT_EQ(runFolderName("a\tb.dat"), "a_b");
    // The case's own name, wildcards and all: "a?.dat" and "a_.dat" are two cases.
    EXPECT_EQ(runFolderName("a?.dat"), "a?");
    EXPECT_EQ(runFolderName("a*b c.dat"), "a*b c");
}

// Two programs on one settings file: A changes its options (reports first,
// animation on) and exits; B, which never opened Options, exits after it.
// B runs as a process of its own, loaded before A changed anything.
TEST_F(Fixture, TheProgramExitingLastKeepsTheOtherProgramsChanges) {
    // The settings file holds PLOTS and OFF before either program starts.
    const std::string settings = (root / "settings.ini").string();
    std::filesystem::create_directories(root / "User");
    std::ofstream(settings) << "[Paths]\nData Folder=" << state.DataFolder << "\nOutput Folder=" << state.OutputFolder
                            << "\nUser Folder=" << (root / "User").string() << "/\n"
                            << "[General]\nDefault Output=PLOTS\nAnimation=OFF\n";
    // Nothing of the start-up reaches the user's own folders.
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    // `ready` carries B's "y" or "n" once B has loaded its settings, and `go` tells B to shut down
    // after A has saved and shut down.
    int go[2], ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    // The child is B. It reports through the pipe rather than through EXPECT, and the parent
    // checks what B sent.
    const pid_t b = ::fork();
    if (b == 0) {
        // B ends with _exit, past the clean-up that removes a process's
        // temporary folder at its exit: it makes that folder in the
        // fixture's, which goes with the test.
        std::filesystem::create_directories(root / "tmp");
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        // B has its own AppState and store on the same settings file.
        AppState own;
        crv::platform::SettingsStore ownStore(settings);
        MainController other(MainServices{own, ownStore, presenter, entries, run, dialogs, identity});
        other.Startup("SCI", nullptr);
        // B loaded PLOTS and OFF: "y".
        const bool loaded = own.DefaultOutputPlots && !own.AnimationEnabled;
        (void)!::write(ready[1], loaded ? "y" : "n", 1);
        char c;
        (void)!::read(go[0], &c, 1);
        other.Shutdown();
        ::_exit(0);
    }
    char loaded = 0;
    // A waits here until B has loaded, so B's settings come from before A's change.
    ASSERT_EQ(::read(ready[0], &loaded, 1), 1);
    EXPECT_EQ(loaded, 'y');

    // A changes both values, saves them, and shuts down first.
    controller->Startup("SCI", nullptr);
    state.DefaultOutputPlots = false;  // Tools > Options, OK
    state.AnimationEnabled = true;
    ASSERT_TRUE(crv::common::SaveGeneralSettings(state, *store));
    controller->Shutdown();

    (void)!::write(go[1], "x", 1);
    int status = 0;
    ::waitpid(b, &status, 0);
    // B must exit with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const crv::platform::SettingsStore file(settings);
    EXPECT_EQ(file.get("General", "Default Output"), "REPORTS");
    EXPECT_EQ(file.get("General", "Animation"), "ON");
    for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
    ::unsetenv("XDG_DATA_HOME");
}

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" endings byte for byte.
void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Paths relative to the folder, subfolders included, held as a set so the comparison does not
// depend on order.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(e.path(), folder).string());
    return names;
}

// Two cases whose bytes differ, so a run copy of one is not the other's.
const std::string kCaseA = "CRV Version 5.0.6\r\n QKV 1 case A\r\n";
const std::string kCaseB = "CRV Version 5.0.6\r\n QXY 2 case B\r\n";

// The editor's File > Save, Run Simulation (and Save, Run, and Print) on case
// a.dat, by what the output folder holds: the results go without a question
// only when they are this case's own.
struct EditorRun : Fixture {
    // One row: the folder before the command, what happens inside the editor, and whether the
    // results question must come.
    struct Row {
        const char* what;
        std::function<void(EditorRun&)> before;    // the output folder and data files
        std::function<void(EditorRun&)> inEditor;  // what the user did in the editor
        bool asks;
    };
    fs::path out() const { return root / "Output"; }
    fs::path data() const { return root / "Data"; }
    // Fresh Output and Data folders holding a.dat and b.dat, and empty logs. The controller is
    // rebuilt, so nothing a row ran carries over to the next row.
    void restart() {
        fs::remove_all(out());
        fs::remove_all(data());
        fs::create_directories(out());
        fs::create_directories(data());
        writeBytes(data() / "a.dat", kCaseA);
        writeBytes(data() / "b.dat", kCaseB);
        presenter.messages.clear();
        run.calls.clear();
        calls.clear();
        // The editor runs the row's inEditor while it is open, then returns editResult.
        entries.EditDataFile = [this](std::int32_t& r) {
            calls.push_back("EditDataFile " + state.CaseFile);
            if (inEditor) inEditor(*this);
            r = editResult;
        };
        // Logs how many messages came before the printer was chosen.
        entries.SetUpPrinter = [this] {
            calls.push_back("SetUpPrinter, " + std::to_string(presenter.messages.size()) + " messages before");
            return true;
        };
        controller =
            std::make_unique<MainController>(MainServices{state, *store, presenter, entries, run, dialogs, identity});
    }
    // Opens a.dat through the case browser (kind 1), which leads into the editor.
    AfterCommand openA() {
        selections = {FileSelection{data().string(), "a.dat", 1}};
        return controller->FileOpen();
    }
    std::function<void(EditorRun&)> inEditor;
};

}  // namespace

TEST_F(EditorRun, AsksOnlyWhenTheResultsAreNotThisCasesOwn) {
    const std::vector<Row> rows = {
        {"an empty output folder", [](EditorRun&) {}, nullptr, false},
        {"search files only",
         [](EditorRun& t) {
             // Navaid, localizer and FM search files are no earlier analysis.
             for (const char* f : {"nav@QKVX.plt", "nav@QKVX.txt", "loc@QKVX.plt", "fm@QKV.plt", "fm@QKV.txt"})
                 writeBytes(t.out() / f, "x\r\n");
         },
         nullptr, false},
        {"this case's results",
         [](EditorRun& t) {
             // An Rfi.plt with a.dat's own bytes marks the results as this case's.
             writeBytes(t.out() / "Rfi.plt", kCaseA);
             writeBytes(t.out() / "Rfi.txt", "report\r\n");
             writeBytes(t.out() / "01____A2.plt", "plot");
         },
         nullptr, false},
        {"this case's results, the run copy spelled in capitals",
         [](EditorRun& t) {
             writeBytes(t.out() / "RFI.PLT", kCaseA);
             writeBytes(t.out() / "Rfi.txt", "report\r\n");
         },
         nullptr, false},
        {"this case's results, the case edited and saved in the editor",
         [](EditorRun& t) {
             writeBytes(t.out() / "Rfi.plt", kCaseA);
             writeBytes(t.out() / "Rfi.txt", "report\r\n");
         },
         [](EditorRun& t) { writeBytes(t.data() / "a.dat", kCaseA + " edited\r\n"); }, false},
        {"another case's results",
         [](EditorRun& t) {
             // The run copy holds b.dat's bytes, so the results belong to another case.
             writeBytes(t.out() / "Rfi.plt", kCaseB);
             writeBytes(t.out() / "Rfi.txt", "report\r\n");
             writeBytes(t.out() / "01____A2.plt", "plot");
         },
         nullptr, true},
        {"results without a run copy",
         [](EditorRun& t) {
             writeBytes(t.out() / "Rfi.txt", "report\r\n");
             writeBytes(t.out() / "01____A2.plt", "plot");
         },
         nullptr, true},
        {"two spellings of the run copy",
         [](EditorRun& t) {
             // Two spellings of the copy leave the owner in doubt.
             writeBytes(t.out() / "Rfi.plt", kCaseA);
             writeBytes(t.out() / "rfi.plt", kCaseB);
         },
         nullptr, true},
        {"this case's copy beside the run folders of a several-file run",
         [](EditorRun& t) {
             // The copy at the top is a.dat's, but a run folder of another case lies beside it.
             writeBytes(t.out() / "Rfi.plt", kCaseA);
             fs::create_directories(t.out() / "b");
             writeBytes(t.out() / "b" / "Rfi.plt", kCaseB);
             writeBytes(t.out() / "b" / "Rfi.txt", "report\r\n");
         },
         nullptr, true},
        {"this case's results, the case saved under another name in the editor",
         [](EditorRun& t) { writeBytes(t.out() / "Rfi.plt", kCaseA); },
         [](EditorRun& t) {
             // Same bytes, but the case is now a2.dat, so the results are not its own.
             writeBytes(t.data() / "a2.dat", kCaseA);
             t.state.CaseFile = "a2.dat";
         },
         true},
        {"this case's results, another case opened in the editor",
         [](EditorRun& t) { writeBytes(t.out() / "Rfi.plt", kCaseA); },
         [](EditorRun& t) { t.state.CaseFile = "b.dat"; }, true},
        {"a FIFO named Rfi.plt", [](EditorRun& t) { ASSERT_EQ(::mkfifo((t.out() / "Rfi.plt").c_str(), 0600), 0); },
         nullptr, true},
        {"a link named Rfi.plt to this case",
         [](EditorRun& t) { fs::create_symlink(t.data() / "a.dat", t.out() / "Rfi.plt"); }, nullptr, true},
    };
    // Each row runs once with result 2 (run) and once with 3 (run and print).
    for (const std::int32_t result : {2, 3}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (result == 3 ? ", run and print" : ", run"));
            restart();
            editResult = result;
            inEditor = row.inEditor;
            row.before(*this);
            // The names before the command, to show afterwards that nothing was deleted.
            const auto held = namesIn(out());
            // If the question comes, it is answered Cancel.
            presenter.answers = {MessageAnswer::Cancel};
            const AfterCommand after = openA();
            // Built after the command, because the editor may have changed CaseFile.
            const std::string runCall = "RunSimulation " + state.OutputFolder + " " + state.CaseFile;
            if (row.asks) {
                ASSERT_EQ(presenter.messages.size(), 1u);
                EXPECT_EQ(presenter.messages[0].title, "Warning");
                EXPECT_EQ(presenter.messages[0].text, crv::common::checkOutputDirText(2));
                EXPECT_EQ(presenter.messages[0].buttons, crv::common::MessageButtons::OkCancel);
                // Cancel: no run, no print, every file where it was.
                EXPECT_TRUE(run.calls.empty());
                EXPECT_EQ(namesIn(out()), held);
                EXPECT_EQ(after, AfterCommand::Nothing);
            } else {
                EXPECT_TRUE(presenter.messages.empty());
                std::vector<std::string> expected = {runCall};
                if (result == 3) expected.push_back("PrintResults " + state.OutputFolder);
                EXPECT_EQ(run.calls, expected);
                // Nothing asked, nothing deleted here: the run clears its own results.
                EXPECT_EQ(namesIn(out()), held);
                EXPECT_EQ(after, result == 2 ? AfterCommand::OpenResultsMenu : AfterCommand::Nothing);
            }
            // The printer is chosen before anything is asked or deleted.
            if (result == 3) {
                // "0 messages before": the printer is chosen before any question.
                EXPECT_EQ(calls.back(), "SetUpPrinter, 0 messages before");
            }
        }
    }
}

// The case run again without a question: the user's own files beside it
// stay, whatever their extension. Only the run removes anything, and only
// its own results.
TEST_F(EditorRun, ARerunWithoutAQuestionLeavesTheUsersFiles) {
    // Files of the user's with the extensions of reports and plots, and others, in both cases of
    // letters.
    const std::map<std::string, std::string> users = {
        {"notes.txt", "notes"},   {"NOTES.TXT", "NOTES"},   {"results.txt", "results"}, {"my.plt", "mine"},
        {"thesis.dbg", "thesis"}, {"figure.emf", "figure"}, {"README.ptx", "readme"},
    };
    for (const std::int32_t result : {2, 3}) {
        SCOPED_TRACE(result == 3 ? "run and print" : "run");
        restart();
        editResult = result;
        writeBytes(out() / "Rfi.plt", kCaseA);
        writeBytes(out() / "Rfi.txt", "report\r\n");
        for (const auto& [name, bytes] : users) writeBytes(out() / name, bytes);
        openA();
        EXPECT_TRUE(presenter.messages.empty());
        ASSERT_FALSE(run.calls.empty());
        EXPECT_EQ(run.calls[0], "RunSimulation " + state.OutputFolder + " a.dat");
        // Each file keeps its bytes.
        for (const auto& [name, bytes] : users) EXPECT_EQ(bytesOf(out() / name), bytes) << name;
    }
}

// A results folder of b.dat and an FM search file; the question is answered OK.
TEST_F(EditorRun, OkReplacesAnotherCasesResults) {
    restart();
    editResult = 2;
    writeBytes(out() / "Rfi.plt", kCaseB);
    writeBytes(out() / "Rfi.txt", "report\r\n");
    writeBytes(out() / "fm@QKV.plt", "x\r\n");
    presenter.answers = {MessageAnswer::Ok};
    EXPECT_EQ(openA(), AfterCommand::OpenResultsMenu);
    EXPECT_EQ(presenter.messages.size(), 1u);
    // OK removes the earlier results, and only the search file remains.
    EXPECT_EQ(namesIn(out()), (std::set<std::string>{"fm@QKV.plt"}));
    EXPECT_EQ(run.calls, (std::vector<std::string>{"RunSimulation " + state.OutputFolder + " a.dat"}));
}

// The program remembers which case file it ran into the output folder: the
// case, edited and saved without a run, still owns those results; a file of
// another name with the very same bytes does not.
TEST_F(EditorRun, ACaseRunHereOwnsItsResultsByItsName) {
    restart();
    // The run leaves what a run leaves: a copy of its case as Rfi.plt, and a report.
    run.onRun = [this](const std::string& folder, const std::string& file) {
        fs::copy_file(state.DataFolder + file, folder + "Rfi.plt", fs::copy_options::overwrite_existing);
        writeBytes(folder + "Rfi.txt", "report\r\n");
    };
    selections = {FileSelection{data().string(), "a.dat", 2}};
    EXPECT_EQ(controller->SimRun(), AfterCommand::OpenResultsMenu);
    ASSERT_EQ(bytesOf(out() / "Rfi.plt"), kCaseA);

    // Edited and saved, the editor left without a run.
    editResult = 1;
    inEditor = [](EditorRun& t) { writeBytes(t.data() / "a.dat", kCaseA + " edited\r\n"); };
    openA();
    inEditor = nullptr;
    editResult = 2;
    // a.dat, edited, still owns the results: no question, and a second run.
    EXPECT_EQ(openA(), AfterCommand::OpenResultsMenu);
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(run.calls.size(), 2u);

    // A copy of the case under another name: the results are a.dat's.
    fs::copy_file(data() / "a.dat", data() / "c.dat");
    presenter.answers = {MessageAnswer::Cancel};
    selections = {FileSelection{data().string(), "c.dat", 1}};
    EXPECT_EQ(controller->FileOpen(), AfterCommand::Nothing);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].title, "Warning");
    EXPECT_EQ(run.calls.size(), 2u);
    EXPECT_EQ(bytesOf(out() / "Rfi.txt"), "report\r\n");
}

// Exit saves the session's settings; a save that fails says so, naming the
// settings file and why, in one box for the three groups, never nothing.
TEST_F(Fixture, ExitTellsWhenTheSettingsCannotBeSaved) {
    namespace fs = std::filesystem;
    const fs::path settings = root / "settings.ini";
    struct Case {
        const char* name;
        // make returns false when this user cannot set the case up, and the case is skipped.
        bool (*make)(const fs::path& settings);  // false: cannot be set up by this user
        const char* reason;                      // "" when the save goes through
    } cases[] = {
        {"a plain file", [](const fs::path&) { return true; }, ""},
        {"the user's own link",
         [](const fs::path& s) {
             std::ofstream(s.string() + ".target") << "[General]\nAnimation=OFF\n";
             fs::create_symlink(s.string() + ".target", s);
             return true;
         },
         ""},
        {"a read-only file",
         [](const fs::path& s) {
             std::ofstream(s) << "[General]\nAnimation=OFF\n";
             fs::permissions(s, fs::perms(0444));
             return true;
         },
         "it is read-only"},
        {"a link of another user",
         [](const fs::path& s) {
             std::ofstream(s.string() + ".target") << "[General]\nAnimation=OFF\n";
             fs::create_symlink(s.string() + ".target", s);
             // The link is handed to user id 65534; the case counts only when that worked and the
             // test is not running as that id.
             return ::lchown(s.c_str(), 65534, 65534) == 0 && ::geteuid() != 65534;
         },
         "owned by another user"},
        {"a lock file that is a FIFO",
         [](const fs::path& s) { return ::mkfifo((s.string() + ".lock").c_str(), 0600) == 0; }, "it is a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file, its link target and its lock are removed before each case.
        for (const char* name : {"settings.ini", "settings.ini.target", "settings.ini.lock"}) fs::remove(root / name);
        if (!c.make(settings)) {
            std::printf("skipped \"%s\": this user cannot set it up\n", c.name);
            continue;
        }
        presenter.messages.clear();
        state.Stored.clear();
        // Animation is ON in memory, so the plain cases must find ON in the file after the exit.
        state.AnimationEnabled = true;
        controller->Shutdown();
        if (!*c.reason) {
            EXPECT_TRUE(presenter.messages.empty()) << presenter.messages[0].text;
            EXPECT_EQ(crv::platform::SettingsStore(settings.string()).get("General", "Animation"), "ON");
            continue;
        }
        ASSERT_EQ(presenter.messages.size(), 1u);
        const Message& m = presenter.messages[0];
        EXPECT_EQ(m.title, "CRV Error");
        EXPECT_NE(m.text.find(settings.string()), std::string::npos) << m.text;
        EXPECT_NE(m.text.find(c.reason), std::string::npos) << m.text;
        // The first and last places of the reason match, so one box names the reason once even
        // when all three groups fail.
        EXPECT_EQ(m.text.find(c.reason), m.text.rfind(c.reason)) << "the same reason once: " << m.text;
    }
}

// A recent file added while the settings file could not be written (here it
// was read-only for a moment) is saved at exit once it can be.
TEST_F(Fixture, ExitSavesARecentFileThatCouldNotBeSavedBefore) {
    namespace fs = std::filesystem;
    const fs::path settings = root / "settings.ini";
    // Recent file 1 is empty, and the file is read-only.
    std::ofstream(settings) << "[Recent Files]\n1=\n";
    fs::permissions(settings, fs::perms(0444));
    const std::string recent = state.DataFolder + "case1.dat";
    crv::common::AddRecentFile(state, recent, *store, nullptr);
    // The add could not be written, so the file still holds "".
    EXPECT_EQ(store->get("Recent Files", "1"), "");
    fs::permissions(settings, fs::perms(0644));
    // Writable again: the exit saves the recent file without a message.
    controller->Shutdown();
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(store->get("Recent Files", "1"), recent);
}

// A change whose save failed when it was made (the settings file was
// read-only for a moment) is in use and unsaved; the exit saves it once the
// file can be written, without a word. One case per window that saves.
TEST_F(Fixture, ExitSavesAChangeWhoseSaveFailed) {
    namespace fs = std::filesystem;
    using crv::common::AppState;
    const fs::path settings = root / "settings.ini";
    struct Case {
        const char* window;
        void (*change)(AppState& s);
        crv::platform::Expected<void> (*save)(AppState&, crv::platform::SettingsStore&);
        const char* section;
        const char* name;
        const char* saved;
    } cases[] = {
        {"Options", [](AppState& s) { s.AnimationEnabled = false; }, &crv::common::SaveGeneralSettings, "General",
         "Animation", "OFF"},
        {"the proponent entry", [](AppState& s) { s.AirspaceCase = "2026-ASO-1     "; },
         &crv::common::SaveGeneralSettings, "General", "Airspace Case", "2026-ASO-1     "},
        {"the plot parameters", [](AppState& s) { s.IntLevelMin = 12; }, &crv::common::SavePlotParameters,
         "Plot Parameters", "Int Level Min", "12"},
        {"Location of Files", [](AppState& s) { s.UserFolder = "/srv/user/"; }, &crv::common::SavePaths, "Paths",
         "User Folder", "/srv/user/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        fs::remove(settings);
        state.Stored.clear();
        // All three groups are saved while the file is writable, then the file is made read-only.
        ASSERT_TRUE(crv::common::SavePaths(state, *store));
        ASSERT_TRUE(crv::common::SaveGeneralSettings(state, *store));
        ASSERT_TRUE(crv::common::SavePlotParameters(state, *store));
        fs::permissions(settings, fs::perms(0444));
        c.change(state);
        // The window's own save fails, and the change stays in memory.
        EXPECT_FALSE(c.save(state, *store));
        fs::permissions(settings, fs::perms(0644));
        presenter.messages.clear();
        // Writable again: the exit must save the change without a message.
        controller->Shutdown();
        EXPECT_TRUE(presenter.messages.empty()) << presenter.messages[0].text;
        EXPECT_EQ(store->get(c.section, c.name), c.saved);
    }
}

namespace {

// Every command that clears the output folder, as a person gives it, and the
// title its boxes bear.
struct ClearingCommand {
    const char* name;
    std::function<void(Fixture&)> give;
    const char* title;
    // True for the commands that go on to run a case in the folder.
    bool runs;  // it goes on to run a case in the folder
};

const std::vector<ClearingCommand>& clearingCommands() {
    // Built once, on the first call, and shared by both tests below.
    static const std::vector<ClearingCommand> commands = {
        {"File > New",
         [](Fixture& f) {
             // File > New answered OK, so the proponent search runs before the folder is touched.
             f.dialogs.params = {{false, false}};
             f.controller->FileNew();
         },
         "Warning", false},
        {"Navaid > Select Navaid", [](Fixture& f) { f.controller->NavSelect(); }, "Warning", false},
        {"Navaid > Manual Entry", [](Fixture& f) { f.controller->NavManual(); }, "Warning", false},
        {"Simulation > Run Simulation",
         [](Fixture& f) {
             f.selections = {FileSelection{f.state.DataFolder, "a.dat", 2}};
             f.controller->SimRun();
         },
         "Run Simulation", true},
        {"Simulation > Run Simulation of two cases",
         [](Fixture& f) {
             f.selections = {FileSelection{f.state.DataFolder, "a.dat|b.dat", 2}};
             f.controller->SimRun();
         },
         "Run Simulation", true},
        {"Simulation > Run and Print",
         [](Fixture& f) {
             f.selections = {FileSelection{f.state.DataFolder, "a.dat", 2}};
             f.controller->SimAuto();
         },
         "Run Simulation", true},
        {"the editor's Save, Run Simulation",
         [](Fixture& f) {
             f.selections = {FileSelection{f.state.DataFolder, "a.dat", 1}};
             f.editResult = 2;
             f.controller->FileOpen();
         },
         "Run Simulation", true},
        {"the editor's Save, Run, and Print",
         [](Fixture& f) {
             f.selections = {FileSelection{f.state.DataFolder, "a.dat", 1}};
             f.editResult = 3;
             f.controller->FileOpen();
         },
         "Run Simulation", true},
    };
    return commands;
}

}  // namespace

// Another program's run holds the output folder: each command says so before
// it asks or deletes anything, and goes no further. The run's case copy, mark
// and results stay.
TEST_F(Fixture, EveryCommandThatClearsTheFolderLeavesARunningCaseAlone) {
    // The files of a run still going, its unfinished mark among them.
    const std::vector<std::string> running = {"Rfi.plt", "Rfi.unfinished", "Rfi.txt", "Rcvr_Loc.plx", "01____A2.plt"};
    for (const auto& name : running) writeOutput(name);
    // OtherRun holds the output folder as another program's run would.
    crv::testing::OtherRun other(state.OutputFolder);
    ASSERT_TRUE(other.holds());
    for (const auto& command : clearingCommands()) {
        SCOPED_TRACE(command.name);
        presenter.messages.clear();
        run.calls.clear();
        command.give(*this);
        ASSERT_EQ(presenter.messages.size(), 1u);
        // The one message tells that the folder is in use, under the command's own title.
        EXPECT_EQ(presenter.messages[0].text, crv::common::folderInUseText(state.OutputFolder));
        EXPECT_EQ(presenter.messages[0].title, command.title);
        // Only a proponent search, which comes before the folder is touched, or a cancel may have
        // reached the engine.
        for (const auto& call : run.calls)
            EXPECT_TRUE(call.rfind("SearchForProponents", 0) == 0 || call == "requestCancel") << call;
        for (const auto& name : running) EXPECT_TRUE(std::filesystem::exists(root / "Output" / name)) << name;
    }
}

// From the clean-up to the run's end the folder is this program's: no other
// run starts between them (nor in the run folders made for several cases),
// and the folder is free again once the command has ended.
TEST_F(Fixture, TheFolderStaysHeldFromTheCleanUpToTheRunsEnd) {
    std::vector<std::string> takenDuringRun;
    // Inside each run, another process must not be able to take the output folder, and a run
    // folder of several cases must be held too.
    run.onRun = [&](const std::string& folder, const std::string&) {
        if (crv::testing::anotherProcessCanLock(state.OutputFolder)) takenDuringRun.push_back(state.OutputFolder);
        // The run itself takes its own folder when it is a run folder.
        if (folder != state.OutputFolder && !crv::testing::anotherProcessCanLock(folder))
            takenDuringRun.push_back("not free: " + folder);
    };
    for (const auto& command : clearingCommands()) {
        // Only the commands that run are checked here.
        if (!command.runs) continue;
        SCOPED_TRACE(command.name);
        // "The question comes, and OK": Rfi.txt is gone after the command.
        writeOutput("Rfi.txt");  // an earlier analysis: the question comes, and OK
        presenter.messages.clear();
        run.calls.clear();
        takenDuringRun.clear();
        command.give(*this);
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].text, crv::common::checkOutputDirText(2));
        EXPECT_FALSE(std::filesystem::exists(root / "Output/Rfi.txt"));
        EXPECT_NE(run.calls.size(), 0u);
        EXPECT_TRUE(takenDuringRun.empty()) << takenDuringRun.front();
        // Once the command has ended, another process can take the folder again.
        EXPECT_TRUE(crv::testing::anotherProcessCanLock(state.OutputFolder));
    }
}

// What a program killed during the RF-source search left (its files' staged
// temporaries) is no earlier analysis: a new case asks nothing about it. The
// search's own writers remove it.
TEST_F(Fixture, AKilledSearchsTemporariesBringNoQuestionToANewCase) {
    // Staged temporaries of two search files, left by a killed search.
    writeOutput("fm@QKV.plt.tmp30542_7");
    writeOutput("fm@QKV.txt.tmp30542_8");
    dialogs.params = {{false, false}};
    controller->FileNew();
    EXPECT_TRUE(presenter.messages.empty()) << presenter.messages[0].text;
    // The new case went on to the navaid search without asking anything.
    EXPECT_NE(std::find(run.calls.begin(), run.calls.end(), "SearchForNavaids"), run.calls.end());
}
