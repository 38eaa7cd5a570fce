// The simulation run's steps, messages and end paths, and result printing,
// over the scripted engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "crv/common/file_system.h"
#include "crv/platform/folder_lock.h"
#include "crv/testing/other_run.h"
#include "records.h"
#include "run_test_support.h"

using namespace crv::main::run;
using namespace crv::main::run::test;
using crv::binding::FakeEngine;
using crv::binding::Progress;

namespace {

std::string caseFile(int svType, const std::string& version = "CRV Version 5.0.6") {
    std::vector<std::string> lines;
    if (!version.empty()) lines.push_back(version);
    lines.push_back(navaidRecord("ABC", "90", "109.100", "38 00 00", "77 00 00", svType).substr(0, 69));
    lines.push_back(sourceLine("WAAA-FM", "92.100", "38 05 00", "77 01 00", "LIC"));
    lines.push_back(" $$$$");
    lines.push_back("  1  1  1  1  1  1     0   0 1000 100  1  1");
    lines.push_back(" TESTCASE                                  12/10/26 30");
    return crlf(lines);
}

const std::string kHeader = "Running simulation for a.v2.dat:\r\r";

}  // namespace

TEST(RunSimulation, StepsMessagesAndTheGroundStepForCom) {
    for (int type : {0, 8}) {
        Workspace w("run");
        writeBytes(w.data("a.v2.dat"), caseFile(type));
        writeBytes(w.output("RFI.PLT"), "stale copy\r\n");
        writeBytes(w.output("RfiG.txt"), "temporary\r\n");
        FakeEngine engine;
        engine.points = 1;
        engine.cases = 2;
        engine.combinations = 40;
        w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
        EXPECT_EQ(engine.callNames(),
                  type == 8 ? "Grid Evaluate B1_2Sig B1_3Sig GrndCOM" : "Grid Evaluate B1_2Sig B1_3Sig");
        EXPECT_EQ(engine.calls[0].text, w.state.OutputFolder);
        std::vector<std::string> expected = {
            "Initialize:" + kHeader + "Generating grid of receiver positions...",
            "FinalMsg:One grid point generated.",
            "Initialize:" + kHeader + "Checking for A2 and/or B2 interference...",
            "FinalMsg:2 cases of A2/B2 interference found.",
            "Initialize:" + kHeader + "Checking for two-signal B1 interference...",
            "FinalMsg:2 cases of two-signal B1 interference found\rin 40 intermod combinations.",
            "Initialize:" + kHeader + "Checking for three-signal B1 interference...",
            "FinalMsg:2 cases of three-signal B1 interference found\rin 40 intermod combinations."};
        if (type == 8) {
            expected.push_back("Initialize:" + kHeader + "Checking for interference at ground facility...");
            expected.push_back("FinalMsg:2 cases of interference found\rat the ground facility location.");
        }
        expected.push_back("Remove");
        EXPECT_EQ(w.progress.events, expected);
        EXPECT_EQ(readBytes(w.output("Rfi.plt")), caseFile(type));
        EXPECT_FALSE(fs::exists(w.output("RFI.PLT")));
        EXPECT_FALSE(fs::exists(w.output("RfiG.txt")));
        EXPECT_TRUE(w.messages.messages.empty());
    }
}

// The ground step runs when the numeric value of the navaid line's type
// columns is 8: the number the field starts with, 0 when it starts with none.
TEST(RunSimulation, TheGroundStepFollowsTheNumericValueOfTheTypeField) {
    struct Case {
        const char* field;
        bool ground;
    } cases[] = {{" 8", true},  {"08", true},  {"8x", true},  {"8.", true},
                 {"x8", false}, {"  ", false}, {" 7", false}, {"88", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Workspace w("runtype");
        std::string file = caseFile(0);
        const std::size_t navaid = file.find("\r\n") + 2;
        file.replace(navaid + 57, 2, c.field);
        writeBytes(w.data("a.v2.dat"), file);
        FakeEngine engine;
        engine.points = 1;
        w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
        EXPECT_EQ(engine.callNames(),
                  c.ground ? "Grid Evaluate B1_2Sig B1_3Sig GrndCOM" : "Grid Evaluate B1_2Sig B1_3Sig");
    }
}

TEST(RunSimulation, CountTexts) {
    struct Case {
        std::int16_t cases;
        std::int32_t combinations;
        const char* a2b2;
        const char* b1;
    } cases[] = {
        {0, 40, "No A2/B2 interference found.", "No two-signal B1 interference found\rin 40 intermod combinations."},
        {1, 0, "One case of A2/B2 interference found.",
         "One case of two-signal B1 interference found\rin 0 intermod combinations."}};
    for (const auto& c : cases) {
        Workspace w("runtexts");
        writeBytes(w.data("a.v2.dat"), caseFile(0));
        FakeEngine engine;
        engine.points = 12345;
        engine.cases = c.cases;
        engine.combinations = c.combinations;
        w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
        const auto finals = w.progress.finals();
        ASSERT_EQ(finals.size(), 4u);
        EXPECT_EQ(finals[0], "12345 grid points generated.");
        EXPECT_EQ(finals[1], c.a2b2);
        EXPECT_EQ(finals[2], c.b1);
    }
}

namespace {
// Steps 0..stop ran and no later one; each step before the last gave its
// result, the window went and nothing was said.
void expectTheRunEndedAfter(Workspace& w, FakeEngine& engine, const char* const* steps, int stop) {
    std::string expected;
    for (int i = 0; i <= stop; ++i) expected += std::string(i ? " " : "") + steps[i];
    EXPECT_EQ(engine.callNames(), expected);
    EXPECT_EQ(w.progress.finals().size(), static_cast<std::size_t>(stop));
    EXPECT_EQ(w.progress.events.back(), "Remove");
    EXPECT_TRUE(w.messages.messages.empty());
}
}  // namespace

TEST(RunSimulation, NonZeroStatusAtEachStepEndsTheRun) {
    const char* steps[] = {"Grid", "Evaluate", "B1_2Sig", "B1_3Sig", "GrndCOM"};
    for (int stop = 0; stop < 5; ++stop) {
        for (std::int16_t status : {1, 2}) {
            SCOPED_TRACE(std::string(steps[stop]) + " status " + std::to_string(status));
            Workspace w("runstop");
            writeBytes(w.data("a.v2.dat"), caseFile(8));
            writeBytes(w.output("RfiG.txt"), "temporary\r\n");
            FakeEngine engine;
            auto failing = [status](const std::string&, const Progress&, std::int16_t& st, std::int16_t&,
                                    std::int32_t&) { st = status; };
            FakeEngine::RunScript* scripts[] = {&engine.onGrid, &engine.onEvaluate, &engine.onB1_2Sig,
                                                &engine.onB1_3Sig, &engine.onGrndCOM};
            *scripts[stop] = failing;
            w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
            expectTheRunEndedAfter(w, engine, steps, stop);
            EXPECT_FALSE(fs::exists(w.output("RfiG.txt")));
        }
    }
}

TEST(RunSimulation, CancelFromTheProgressDisplay) {
    Workspace w("runcancel");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    FakeEngine engine;
    w.progress.cancelAtValue = 3;  // the first progress point of Evaluate
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames(), "Grid Evaluate");
    EXPECT_EQ(w.progress.events.back(), "Remove");
    EXPECT_TRUE(w.messages.messages.empty());
}

TEST(RunSimulation, ACancelTheEngineNeverSawStillStopsTheRun) {
    // Cancel clicked as a step ended: the engine had finished (status 0),
    // the progress window sees the click at the step's result. No later step
    // runs, for each step of a VHF COM case; the same for a Cancel the
    // display took at the step's last progress call, which the engine no
    // longer looked at.
    const char* steps[] = {"Grid", "Evaluate", "B1_2Sig", "B1_3Sig"};
    for (int stop = 0; stop < 4; ++stop) {
        for (bool atResult : {true, false}) {
            SCOPED_TRACE(std::string(steps[stop]) + (atResult ? " at its result" : " after its last callback"));
            Workspace w("runlatecancel");
            writeBytes(w.data("a.v2.dat"), caseFile(8));
            FakeEngine engine;
            if (atResult) {
                w.progress.cancelAtFinal = stop + 1;
            } else {
                FakeEngine::RunScript late = [&w](const std::string&, const Progress&, std::int16_t& st, std::int16_t&,
                                                  std::int32_t& count) {
                    w.progress.cancel();
                    st = 0;
                    count = 10;
                };
                FakeEngine::RunScript* scripts[] = {&engine.onGrid, &engine.onEvaluate, &engine.onB1_2Sig,
                                                    &engine.onB1_3Sig};
                *scripts[stop] = late;
            }
            w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
            expectTheRunEndedAfter(w, engine, steps, stop);
        }
    }
}

TEST(RunSimulation, ZeroGridPointsEndsWithTheMessage) {
    Workspace w("runzero");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    writeBytes(w.output("RfiG.txt"), "temporary\r\n");
    FakeEngine engine;
    engine.points = 0;
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames(), "Grid");
    ASSERT_EQ(w.messages.messages.size(), 1u);
    EXPECT_EQ(w.messages.messages[0].text, " No grid points generated. ");
    EXPECT_EQ(w.messages.messages[0].title, "Error");
    EXPECT_EQ(w.messages.messages[0].icon, crv::common::MessageIcon::Exclamation);
    // The window is gone before the message.
    EXPECT_EQ(w.progress.events.back(), "Remove");
    EXPECT_FALSE(fs::exists(w.output("RfiG.txt")));
}

TEST(RunSimulation, OlderCaseIsUpgradedBeforeTheCopy) {
    Workspace w("runold");
    writeBytes(w.data("a.v2.dat"), caseFile(0, "CRV Version 5.0.1"));
    FakeEngine engine;
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    const auto copy = crlfLines(readBytes(w.output("Rfi.plt")));
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy[0], "CRV Version 5.0.6");
    EXPECT_EQ(readBytes(w.output("Rfi.plt")), readBytes(w.data("a.v2.dat")));
}

TEST(RunSimulation, MissingCaseAndCopyOntoItselfAreReported) {
    {
        Workspace w("runmissing");
        FakeEngine engine;
        w.controller(engine).RunSimulation(w.state.OutputFolder, "gone.dat");
        EXPECT_TRUE(engine.calls.empty());
        ASSERT_EQ(w.messages.messages.size(), 1u);
        EXPECT_NE(w.messages.messages[0].text.find("RunSimulation"), std::string::npos);
    }
    {
        // The case file is the run copy itself: refused, the file kept.
        Workspace w("runself");
        writeBytes(w.output("Rfi.plt"), caseFile(0));
        w.state.DataFolder = w.state.OutputFolder;
        FakeEngine engine;
        w.controller(engine).RunSimulation(w.state.OutputFolder, "Rfi.plt");
        EXPECT_TRUE(engine.calls.empty());
        EXPECT_EQ(readBytes(w.output("Rfi.plt")), caseFile(0));
        ASSERT_EQ(w.messages.messages.size(), 1u);
    }
}

TEST(PrintResults, ReportAndResultPlotsWithoutSearchFiles) {
    Workspace w("print");
    for (const char* f : {"Rfi.txt", "Rfi.plt", "01____A2.plt", "nav@WXYZ.plt", "FM@ABC.plt", "Loc@X.plt", "fm@ABC.txt",
                          "Rcvr_Loc.plx"})
        writeBytes(w.output(f), "x");
    std::vector<std::string> calls;
    w.viewers.DisplayReports = [&](const std::string& dir, const std::string& list, bool autoPrint) {
        calls.push_back("reports " + dir + " " + list + (autoPrint ? " auto" : ""));
    };
    w.viewers.DisplayPlots = [&](const std::string& dir, const std::string& list, bool autoPrint) {
        calls.push_back("plots " + dir + " " + list + (autoPrint ? " auto" : ""));
    };
    FakeEngine engine;
    w.controller(engine).PrintResults(w.state.OutputFolder);
    EXPECT_EQ(calls, (std::vector<std::string>{"reports " + w.state.OutputFolder + " Rfi.txt auto",
                                               "plots " + w.state.OutputFolder + " 01____A2.plt|Rfi.plt auto"}));
}

TEST(PrintResults, OnlySearchFilesPrintNothingAndAMissingViewerIsAnError) {
    Workspace w("printnone");
    writeBytes(w.output("nav@WXYZ.plt"), "x");
    int calls = 0;
    w.viewers.DisplayReports = [&](const std::string&, const std::string&, bool) { ++calls; };
    w.viewers.DisplayPlots = [&](const std::string&, const std::string&, bool) { ++calls; };
    FakeEngine engine;
    w.controller(engine).PrintResults(w.state.OutputFolder);
    EXPECT_EQ(calls, 0);

    Workspace v("printmissing");
    writeBytes(v.output("Rfi.plt"), "x");
    EXPECT_THROW(v.controller(engine).PrintResults(v.state.OutputFolder), std::runtime_error);
}

// Run, Print Results after a run that did not finish prints nothing of it:
// its report and plots are whole files each and would pass for a whole
// run's on paper. The user is told which folder was left unprinted. A run
// that finished prints exactly as it always has.
TEST(PrintResults, NothingOfARunThatDidNotFinishIsPrinted) {
    struct Case {
        const char* name;
        bool cancel;      // Cancel at the two-signal B1 step's first progress point
        bool changeCopy;  // the case copy edited by another program after the grid
        bool finished;
    } cases[] = {
        {"finished", false, false, true},
        {"cancelled in two-signal B1", true, false, false},
        {"case copy changed after the grid", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w("printunfinished");
        writeBytes(w.data("a.v2.dat"), caseFile(0));
        std::vector<std::string> calls;
        w.viewers.DisplayReports = [&](const std::string& dir, const std::string& list, bool autoPrint) {
            calls.push_back("reports " + dir + " " + list + (autoPrint ? " auto" : ""));
        };
        w.viewers.DisplayPlots = [&](const std::string& dir, const std::string& list, bool autoPrint) {
            calls.push_back("plots " + dir + " " + list + (autoPrint ? " auto" : ""));
        };
        FakeEngine engine;
        engine.onGrid = [&](const std::string& folder, const Progress&, std::int16_t&, std::int16_t&, std::int32_t& n) {
            n = 3;
            writeBytes(folder + "Rcvr_Loc.plx", "points");
            if (c.changeCopy) writeBytes(folder + "Rfi.plt", readBytes(folder + "Rfi.plt") + " edited\r\n");
        };
        // The A2/B2 step leaves a report and a plot, whole in themselves.
        engine.onEvaluate = [](const std::string& folder, const Progress&, std::int16_t&, std::int16_t&,
                               std::int32_t&) {
            writeBytes(folder + "Rfi.txt", "report up to the A2/B2 table\r\n");
            writeBytes(folder + "01____A2.plt", "plot");
        };
        engine.onB1_2Sig = [](const std::string&, const Progress& progress, std::int16_t& st, std::int16_t&,
                              std::int32_t&) {
            if (progress(50)) st = 1;
        };
        if (c.cancel) w.progress.cancelAtValue = 1;
        RunController& ctl = w.controller(engine);
        ctl.RunSimulation(w.state.OutputFolder, "a.v2.dat");
        const std::size_t runMessages = w.messages.messages.size();
        ctl.PrintResults(w.state.OutputFolder);
        if (c.finished) {
            EXPECT_EQ(calls,
                      (std::vector<std::string>{"reports " + w.state.OutputFolder + " Rfi.txt auto",
                                                "plots " + w.state.OutputFolder + " 01____A2.plt|Rfi.plt auto"}));
            EXPECT_EQ(w.messages.messages.size(), runMessages);
            continue;
        }
        EXPECT_TRUE(calls.empty());
        ASSERT_EQ(w.messages.messages.size(), runMessages + 1);
        const auto& said = w.messages.messages.back();
        EXPECT_EQ(said.title, "Print Results");
        EXPECT_EQ(said.icon, crv::common::MessageIcon::Exclamation);
        EXPECT_EQ(said.text, " The run in " + w.state.OutputFolder +
                                 " did not finish, so its results were not printed. \r"
                                 " File > Display Results shows them, marked as an unfinished run. ");
    }
}

// A run refused before it began leaves the folder as it was, an earlier
// run's results and all: Run and Print prints none of them as this run's.
TEST(PrintResults, NothingOfARunThatDidNotStartIsPrinted) {
    Workspace w("printnotstarted");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    // An earlier run's whole results, which a print would take for this run's.
    writeBytes(w.state.OutputFolder + "Rfi.txt", "an earlier run's report\r\n");
    writeBytes(w.state.OutputFolder + "01____A2.plt", "an earlier run's plot");
    int printed = 0;
    w.viewers.DisplayReports = [&](const std::string&, const std::string&, bool) { ++printed; };
    w.viewers.DisplayPlots = [&](const std::string&, const std::string&, bool) { ++printed; };
    FakeEngine engine;
    RunController& ctl = w.controller(engine);
    {
        crv::testing::OtherRun otherRun(w.state.OutputFolder);
        ASSERT_TRUE(otherRun.holds());
        ctl.RunSimulation(w.state.OutputFolder, "a.v2.dat");
    }
    const std::size_t runMessages = w.messages.messages.size();
    ASSERT_GE(runMessages, 1u);  // the run said why it did not start
    ctl.PrintResults(w.state.OutputFolder);
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(w.messages.messages.size(), runMessages + 1);
    EXPECT_EQ(w.messages.messages.back().title, "Print Results");
    EXPECT_EQ(w.messages.messages.back().text,
              " The run in " + w.state.OutputFolder + " did not start, so nothing was printed. ");

    // The next run that does begin there prints as ever.
    ctl.RunSimulation(w.state.OutputFolder, "a.v2.dat");
    ctl.PrintResults(w.state.OutputFolder);
    EXPECT_GT(printed, 0);
}

TEST(RunSimulation, AFailingProgressDisplayIsReportedAndEndsTheRun) {
    Workspace w("runthrow");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    w.progress.onValue = [] { throw std::runtime_error("display gone"); };
    FakeEngine engine;
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames(), "Grid");
    ASSERT_EQ(w.messages.messages.size(), 1u);
    EXPECT_NE(w.messages.messages[0].text.find("RunSimulation"), std::string::npos);
    EXPECT_NE(w.messages.messages[0].text.find("display gone"), std::string::npos);
    EXPECT_EQ(w.progress.events.back(), "Remove");
    EXPECT_FALSE(w.ctl->busy());
}

// A run folder is used by one run at a time, whichever program or driver runs
// it: while a run holds it, a second is refused with a message naming the
// folder, before the case is copied or the engine is called.
TEST(RunSimulation, AFolderInUseByAnotherRunIsRefused) {
    Workspace w("runbusy");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    writeBytes(w.output("Rfi.plt"), "the other run's case\r\n");
    FakeEngine engine;
    {
        crv::testing::OtherRun otherRun(w.state.OutputFolder);  // as the driver would hold it
        ASSERT_TRUE(otherRun.holds());
        w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    }
    EXPECT_EQ(engine.callNames(), "");
    EXPECT_EQ(readBytes(w.output("Rfi.plt")), "the other run's case\r\n");
    EXPECT_TRUE(w.progress.events.empty());
    ASSERT_EQ(w.messages.messages.size(), 1u);
    EXPECT_EQ(w.messages.messages[0].text, " The run folder " + w.state.OutputFolder + " is in use by another run. \r" +
                                               " Wait for it to end, or run this case in another folder. ");
    EXPECT_EQ(w.messages.messages[0].icon, crv::common::MessageIcon::Exclamation);

    // The run itself holds the folder from its first step to its last.
    std::vector<bool> heldDuring;
    engine.onGrid = [&](const std::string& folder, const Progress&, std::int16_t&, std::int16_t&, std::int32_t& n) {
        crv::platform::FolderLock probe;
        heldDuring.push_back(!probe.tryLock(folder));
        n = 1;
    };
    engine.onB1_3Sig = [&](const std::string& folder, const Progress&, std::int16_t&, std::int16_t&, std::int32_t&) {
        crv::platform::FolderLock probe;
        heldDuring.push_back(!probe.tryLock(folder));
    };
    w.messages.messages.clear();
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(heldDuring, (std::vector<bool>{true, true}));
    EXPECT_TRUE(w.messages.messages.empty());
    crv::platform::FolderLock after;
    EXPECT_TRUE(after.tryLock(w.state.OutputFolder) && after.held());

    // The command that cleared the folder for this run holds it from its
    // clean-up on: the run goes on under that lock, and the folder stays
    // held after it until the command lets go.
    heldDuring.clear();
    engine.calls.clear();
    after.unlock();
    crv::platform::FolderLock command;
    ASSERT_TRUE(command.tryLock(w.state.OutputFolder) && command.held());
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames().substr(0, 4), "Grid");
    EXPECT_EQ(heldDuring, (std::vector<bool>{true, true}));
    EXPECT_TRUE(w.messages.messages.empty());
    EXPECT_FALSE(crv::testing::anotherProcessCanLock(w.state.OutputFolder));
}

namespace {
bool marked(const Workspace& w) { return fs::exists(w.output("Rfi.unfinished")); }
}  // namespace

// The run folder says that its results are not the whole run from before the
// first step until the last has ended well: each step sees the mark, a run
// that is cancelled, fails, finds no grid point or meets an error keeps it,
// and only a whole run removes it (also one an earlier run left behind).
TEST(RunSimulation, TheFolderIsMarkedUnfinishedUntilTheWholeRunEnds) {
    struct Case {
        const char* name;
        int svType;
        std::function<void(Workspace&, FakeEngine&)> arrange;
        bool finished;
    } cases[] = {
        {"whole ILS run", 0, [](Workspace&, FakeEngine&) {}, true},
        {"whole COM run", 8, [](Workspace&, FakeEngine&) {}, true},
        {"cancelled in Evaluate", 8, [](Workspace& w, FakeEngine&) { w.progress.cancelAtValue = 3; }, false},
        {"cancel seen before the ground step", 8, [](Workspace& w, FakeEngine&) { w.progress.cancelAtFinal = 4; },
         false},
        // A Cancel that comes when every step is done stops nothing.
        {"cancel seen at the last result", 8, [](Workspace& w, FakeEngine&) { w.progress.cancelAtFinal = 5; }, true},
        {"no grid points", 8, [](Workspace&, FakeEngine& e) { e.points = 0; }, false},
        {"display fails", 8,
         [](Workspace& w, FakeEngine&) { w.progress.onValue = [] { throw std::runtime_error("gone"); }; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w("runmark");
        writeBytes(w.data("a.v2.dat"), caseFile(c.svType));
        writeBytes(w.output("Rfi.unfinished"), "left by a run that was killed\r\n");
        FakeEngine engine;
        engine.points = 3;
        std::vector<bool> seen;
        auto watch = [&](FakeEngine::RunScript& script) {
            script = [&](const std::string&, const Progress& progress, std::int16_t& st, std::int16_t&,
                         std::int32_t& n) {
                seen.push_back(marked(w));
                n = engine.points;
                if (progress(50)) st = 1;
            };
        };
        for (auto* s : {&engine.onGrid, &engine.onEvaluate, &engine.onB1_2Sig, &engine.onB1_3Sig, &engine.onGrndCOM})
            watch(*s);
        c.arrange(w, engine);
        w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen, std::vector<bool>(seen.size(), true));
        EXPECT_EQ(marked(w), !c.finished);
        if (!c.finished) {
            const std::string mark = readBytes(w.output("Rfi.unfinished"));
            EXPECT_EQ(mark.rfind("This run did not finish: case a.v2.dat, started ", 0), 0u) << mark;
            EXPECT_TRUE(mark.ends_with(".\r\n")) << mark;
        }
    }
}

// A folder that cannot take the mark runs nothing: its results could not be
// told apart from a whole run's. The message names the file.
TEST(RunSimulation, AFolderThatTakesNoMarkRunsNothing) {
    Workspace w("runnomark");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    fs::create_directories(w.output("Rfi.unfinished"));
    FakeEngine engine;
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames(), "");
    ASSERT_EQ(w.messages.messages.size(), 1u);
    EXPECT_NE(w.messages.messages[0].text.find(w.output("Rfi.unfinished")), std::string::npos)
        << w.messages.messages[0].text;
}

namespace {
// The user's own files beside a case, and the search files.
const std::map<std::string, std::string> kUsersFiles = {
    {"notes.txt", "my notes\r\n"}, {"NOTES.TXT", "MY NOTES\r\n"},   {"results.txt", "what I made of it"},
    {"my.plt", "a plot of mine"},  {"thesis.dbg", "thesis"},        {"figure.emf", "figure"},
    {"README.ptx", "readme"},      {"rfi.txt", "another spelling"}, {"nav@ABCD.plt", "search"},
    {"fm@XYZ.txt", "search"},
};
}  // namespace

// A run of the case again in the output folder, as the editor's Save, Run
// starts it without a question: the earlier run's results go (those this run
// does not write again too), the user's files beside the case stay byte for
// byte whatever their extension.
TEST(RunSimulation, ARunRemovesOnlyTheResultsOfTheRunBefore) {
    Workspace w("runrerun");
    writeBytes(w.data("a.v2.dat"), caseFile(0));
    writeBytes(w.output("Rfi.plt"), caseFile(0));
    for (const auto& [name, bytes] : kUsersFiles) writeBytes(w.output(name), bytes);
    for (const char* name :
         {"Rfi.txt", "RfiG.txt", "Rcvr_Loc.plx", "01____A2.plt", "02_03___.plt", "FmVrt07.ptx", "A2B2.dbg"})
        writeBytes(w.output(name), "earlier");
    FakeEngine engine;
    engine.points = 3;
    engine.onEvaluate = [&](const std::string& folder, const Progress&, std::int16_t&, std::int16_t&, std::int32_t&) {
        writeBytes(folder + "Rfi.txt", "this run's report\r\n");
        writeBytes(folder + "01____B2.plt", "this run's plot");
    };
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames(), "Grid Evaluate B1_2Sig B1_3Sig");
    EXPECT_TRUE(w.messages.messages.empty()) << texts(w.messages);
    auto expected = kUsersFiles;
    expected["Rfi.plt"] = caseFile(0);
    expected["Rfi.txt"] = "this run's report\r\n";
    expected["01____B2.plt"] = "this run's plot";
    EXPECT_EQ(folderEntries(w.state.OutputFolder), expected);
}

// What stands under a result's name and cannot go (here a FIFO where the
// report goes) keeps the run from starting: the message says which file it
// would have removed, the case is not copied, the engine is not called and
// the folder stays as it was.
TEST(RunSimulation, AResultNameThatCannotGoKeepsTheRunFromStarting) {
    Workspace w("runrefused");
    writeBytes(w.data("a.v2.dat"), caseFile(8));
    writeBytes(w.output("Rfi.plt"), "the earlier case\r\n");
    writeBytes(w.output("01____A2.plt"), "earlier");
    ASSERT_EQ(::mkfifo(w.output("Rfi.txt").c_str(), 0600), 0);
    const auto before = folderEntries(w.state.OutputFolder);
    FakeEngine engine;
    w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
    EXPECT_EQ(engine.callNames(), "");
    EXPECT_TRUE(w.progress.events.empty());
    EXPECT_EQ(folderEntries(w.state.OutputFolder), before);
    ASSERT_EQ(w.messages.messages.size(), 1u);
    EXPECT_EQ(w.messages.messages[0].text,
              " " + w.output("Rfi.txt") + " would be removed as an earlier run's result: it is a FIFO ");
    EXPECT_EQ(w.messages.messages[0].title, "Run Simulation");
    EXPECT_EQ(w.messages.messages[0].icon, crv::common::MessageIcon::Exclamation);
}

// The case copy replaced while the run goes (another case moved over it,
// during each step of a VHF COM case): the step under way ends, no later
// one starts, the progress window goes and the message names the copy; the
// folder keeps its mark.
TEST(RunSimulation, ACaseCopyReplacedDuringTheRunFailsIt) {
    const char* steps[] = {"Grid", "Evaluate", "B1_2Sig", "B1_3Sig", "GrndCOM"};
    for (int during = 0; during < 5; ++during) {
        SCOPED_TRACE(steps[during]);
        Workspace w("runreplaced");
        writeBytes(w.data("a.v2.dat"), caseFile(8));
        FakeEngine engine;
        engine.points = 3;
        FakeEngine::RunScript replace = [&](const std::string& folder, const Progress&, std::int16_t&, std::int16_t&,
                                            std::int32_t& n) {
            writeBytes(folder + "other.plt", caseFile(0));
            fs::rename(folder + "other.plt", folder + "Rfi.plt");
            n = 3;
        };
        FakeEngine::RunScript* scripts[] = {&engine.onGrid, &engine.onEvaluate, &engine.onB1_2Sig, &engine.onB1_3Sig,
                                            &engine.onGrndCOM};
        *scripts[during] = replace;
        w.controller(engine).RunSimulation(w.state.OutputFolder, "a.v2.dat");
        std::string ran;
        for (int i = 0; i <= during; ++i) ran += std::string(i ? " " : "") + steps[i];
        EXPECT_EQ(engine.callNames(), ran);
        EXPECT_EQ(w.progress.events.back(), "Remove");
        ASSERT_EQ(w.messages.messages.size(), 1u);
        EXPECT_EQ(w.messages.messages[0].text,
                  " The case copy " + w.output("Rfi.plt") +
                      " was replaced or changed while the run went on; its results would mix two cases. "
                      "The run stopped there. ");
        EXPECT_EQ(w.messages.messages[0].title, "Run Simulation");
        EXPECT_TRUE(marked(w));
    }
}
