/*
 * Tests the output-folder clean-up. CheckOutputDir finds earlier results, asks through a presenter
 * with checkOutputDirText and deletes them; DeleteOutputFiles deletes without asking, and
 * CheckOutputDirHeld also takes the folder's lock. Mode 0 treats every result kind as output, mode
 * 1 keeps navaid search files, and mode 2 keeps fm@ search files as well. The fixture gives each
 * test a fresh Output/ folder and a RecordingPresenter that records messages and returns scripted
 * answers. OtherRun makes another process hold a folder's lock, and no call may then touch its
 * files.
 */
#include "crv/common/output_housekeeping.h"

#include <gtest/gtest.h>

#include <memory>

#include "crv/testing/other_run.h"
#include "test_support.h"

namespace crv::common {
namespace {

using crv::testing::anotherProcessCanLock;
using crv::testing::OtherRun;
using testing::existsAt;
using testing::RecordingPresenter;
using testing::ScratchFolder;

// out keeps its trailing slash, so put and has only append a name. It must be declared after dir,
// because members are initialised in declaration order.
class Housekeeping : public ::testing::Test {
protected:
    ScratchFolder dir;
    std::string out = dir / "Output/";
    RecordingPresenter presenter;

    void SetUp() override { testing::makeFolder(out); }
    void put(const std::string& name) { testing::writeBytes(out + name, "x"); }
    bool has(const std::string& name) { return existsAt(out + name); }
};

// The warning is kTextHead, then an optional line naming what the mode keeps, then kTextTail. Its
// lines end in a bare '\r'.
const std::string kTextTail =
    " from the previous analysis will be deleted at this time. \r\r"
    " If you wish to save these files, select \"Cancel\" and \r"
    " then either change the current output directory or \r"
    " copy the files to a different directory. \r\r"
    " Do you wish to continue with the current process? ";
const std::string kTextHead =
    " All plot (*.plt, *.plx, *.ptx), report (*.txt), metafile (*.emf) and debug (*.dbg) files \r";

TEST(CheckOutputDirText, NamesEveryKindItDeletesAndWhatEachModeKeeps) {
    EXPECT_EQ(checkOutputDirText(0), kTextHead + kTextTail);
    EXPECT_EQ(checkOutputDirText(1), kTextHead + " (except navaid search files: nav@\?\?\?\?) \r" + kTextTail);
    EXPECT_EQ(checkOutputDirText(2),
              kTextHead + " (except search files: nav@\?\?\?\? and/or fm@\?\?\?) \r" + kTextTail);
}

// In modes 1 and 2 navaid search files alone are no previous output, so nothing is asked and
// cancel is cleared. Mode 0 counts them and asks once with OK/Cancel. With no answer scripted, the
// clean-up goes on and deletes them.
TEST_F(Housekeeping, NavaidSearchFilesAloneAreNoPreviousOutputForModes1And2) {
    put("nav@ABCD.plt");
    put("nav@ABCD.txt");
    for (int mode : {1, 2}) {
        bool cancel = true;
        CheckOutputDir(out, mode, true, cancel, presenter);
        EXPECT_FALSE(cancel);
        EXPECT_TRUE(presenter.messages.empty());
    }
    bool cancel = true;
    CheckOutputDir(out, 0, true, cancel, presenter);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].text, checkOutputDirText(0));
    EXPECT_EQ(presenter.messages[0].title, "Warning");
    EXPECT_EQ(presenter.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(presenter.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(has("nav@ABCD.plt"));
    EXPECT_FALSE(has("nav@ABCD.txt"));
}

// A .emf file alone brings no question and stays.
TEST_F(Housekeeping, AMetafileAloneAsksNothingAndDeletesNothing) {
    put("Plot1.emf");
    bool cancel = true;
    CheckOutputDir(out, 0, true, cancel, presenter);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_TRUE(has("Plot1.emf"));
}

// Answering Cancel sets cancel and leaves every file in place.
TEST_F(Housekeeping, CancelKeepsEveryFile) {
    put("Rfi.txt");
    put("01____A2.plt");
    presenter.answers = {MessageAnswer::Cancel};
    bool cancel = false;
    CheckOutputDir(out, 2, true, cancel, presenter);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(has("Rfi.txt"));
    EXPECT_TRUE(has("01____A2.plt"));
}

// run1, which holds a run copy, goes whole, including its results and unfinished mark. keep, which
// holds only x.plt, is untouched.
TEST_F(Housekeeping, RunFoldersGoButOtherFoldersAreNeverTouched) {
    testing::makeFolder(out + "run1");
    testing::writeBytes(out + "run1/RFI.PLT", "x");  // the run copy in any letter case
    testing::writeBytes(out + "run1/01____A2.plt", "x");
    testing::writeBytes(out + "run1/Rfi.txt", "x");
    // The mark of a run that did not finish goes with its results.
    testing::writeBytes(out + "run1/Rfi.unfinished", "x");
    testing::makeFolder(out + "keep");
    testing::writeBytes(out + "keep/x.plt", "x");
    bool cancel = false;
    CheckOutputDir(out, 2, true, cancel, presenter);
    EXPECT_EQ(presenter.messages.size(), 1u);  // the run folder alone counts as output
    EXPECT_FALSE(has("run1"));
    EXPECT_TRUE(has("keep/x.plt"));
}

TEST_F(Housekeeping, EachModeKeepsItsSearchFiles) {
    struct Case {
        int mode;
        std::vector<std::string> kept;
    } cases[] = {
        {0, {"case.dat"}},
        {1, {"case.dat", "NAV@ABCD.PLT", "loc@ABCD.plt", "vor@ABCD.plt", "com@ABCD.plt", "nav@ABCD.txt"}},
        {2,
         {"case.dat", "NAV@ABCD.PLT", "loc@ABCD.plt", "vor@ABCD.plt", "com@ABCD.plt", "nav@ABCD.txt", "fm@XYZ.plt",
          "fm@XYZ.txt"}},
    };
    const std::vector<std::string> all = {
        "case.dat",     "NAV@ABCD.PLT", "loc@ABCD.plt", "vor@ABCD.plt", "com@ABCD.plt",  "nav@ABCD.txt",
        "fm@XYZ.plt",   "fm@XYZ.txt",   "Rfi.plt",      "Rfi.txt",      "01_02___.plt",  "FmHor01.ptx",
        "Rcvr_Loc.plx", "P1.emf",       "A2B2.dbg",     "loc@ABCD.txt", "Rfi.unfinished"};
    for (const auto& c : cases) {
        for (const auto& name : all) put(name);
        bool cancel = true;  // not asking: left as the caller set it
        CheckOutputDir(out, c.mode, false, cancel, presenter);
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(presenter.messages.empty());
        for (const auto& name : all) {
            const bool keep = std::find(c.kept.begin(), c.kept.end(), name) != c.kept.end();
            EXPECT_EQ(has(name), keep) << "mode " << c.mode << " " << name;
        }
        // Emptying the folder between passes lets each mode start from the same full set.
        testing::makeFolder(out);
        (void)std::system(("rm -f '" + out + "'*").c_str());
    }
}

// A link named like a result (Rfi.txt) is removed as a link. The link to a folder is kept, and
// none of the matching files behind either link are deleted.
TEST_F(Housekeeping, LinksAreRemovedAsLinksAndNeverFollowed) {
    const std::string outside = dir / "elsewhere/";
    testing::makeFolder(outside);
    testing::writeBytes(outside + "rfi.plt", "x");
    testing::writeBytes(outside + "01____A2.plt", "x");
    testing::writeBytes(outside + "report.txt", "x");
    ASSERT_EQ(::symlink(outside.c_str(), (out + "linked").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "report.txt").c_str(), (out + "Rfi.txt").c_str()), 0);
    put("02____B2.plt");
    DeleteOutputFiles(0, out);
    EXPECT_FALSE(has("02____B2.plt"));
    EXPECT_FALSE(has("Rfi.txt"));  // the link itself
    EXPECT_TRUE(has("linked"));
    EXPECT_TRUE(existsAt(outside + "rfi.plt"));
    EXPECT_TRUE(existsAt(outside + "01____A2.plt"));
    EXPECT_TRUE(existsAt(outside + "report.txt"));
}

TEST_F(Housekeeping, AnEmptyFolderSettingNamesNoFolderAndDeletesNothing) {
    // Results lie in the working folder; an empty setting must not reach them
    // (nor the root folder that "" + "/" would make).
    put("01____A2.plt");
    put("Rfi.txt");
    put("Rcvr_Loc.plx");
    // Moving into out means any deletion relative to the working folder would show. The previous
    // folder is restored before the checks.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(out.c_str()), 0);
    bool cancel = true;
    CheckOutputDir("", 0, true, cancel, presenter);
    DeleteOutputFiles(0, "");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_TRUE(has("01____A2.plt"));
    EXPECT_TRUE(has("Rfi.txt"));
    EXPECT_TRUE(has("Rcvr_Loc.plx"));
}

TEST_F(Housekeeping, AMissingOutputFolderAsksNothing) {
    bool cancel = true;
    CheckOutputDir(dir / "nowhere/", 0, true, cancel, presenter);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(presenter.messages.empty());
}

// What a run of another program holds while it writes: its case copy, its
// mark and its results. No clean-up takes them, whatever it was asked.
const std::vector<std::string> kRunningFiles = {"Rfi.plt", "Rfi.unfinished", "Rfi.txt", "Rcvr_Loc.plx", "01____A2.plt"};

// While OtherRun holds the lock, every mode shows one OK-only folderInUseText warning and sets
// cancel, with no OK/Cancel question. CheckOutputDirHeld returns false without taking the lock and
// uses the caller's title. Every file of the other run remains.
TEST_F(Housekeeping, AFolderAnotherRunHoldsIsSaidBeforeAnythingIsAskedOrDeleted) {
    for (const auto& name : kRunningFiles) put(name);
    OtherRun other(out);
    ASSERT_TRUE(other.holds());
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        presenter.messages.clear();
        bool cancel = false;
        CheckOutputDir(out, mode, true, cancel, presenter);
        EXPECT_TRUE(cancel);
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].text, folderInUseText(out));
        EXPECT_EQ(presenter.messages[0].title, "Warning");
        EXPECT_EQ(presenter.messages[0].buttons, MessageButtons::Ok);

        presenter.messages.clear();
        crv::platform::FolderLock lock;
        EXPECT_FALSE(CheckOutputDirHeld(out, mode, lock, "Run Simulation", presenter));
        EXPECT_FALSE(lock.held());
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].text, " The run folder " + out +
                                                  " is in use by another run. \r"
                                                  " Wait for it to end, or run this case in another folder. ");
        EXPECT_EQ(presenter.messages[0].title, "Run Simulation");
        for (const auto& name : kRunningFiles) EXPECT_TRUE(has(name)) << name;
    }
}

// A presenter whose user takes a while over the question: another program
// starts its run in the folder meanwhile, and the user then clicks OK.
struct RunStartsDuringTheQuestion : RecordingPresenter {
    std::string folder;
    std::unique_ptr<OtherRun> other;
    // Only the OK/Cancel question starts the other run, so the in-use warning that follows starts
    // no second one. The distinct contents let the test tell whether a file was replaced.
    MessageAnswer present(const Message& message) override {
        if (message.buttons == MessageButtons::OkCancel) {
            other = std::make_unique<OtherRun>(folder);
            for (const auto& name : kRunningFiles) testing::writeBytes(folder + name, "the other run's");
        }
        return RecordingPresenter::present(message);
    }
};

// For both entry points, after OK the lock is checked again. The new run is found and reported as
// a second message, goesOn is false, and every file keeps the other run's bytes.
TEST_F(Housekeeping, ARunThatStartedWhileTheQuestionWasOpenKeepsItsFiles) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "CheckOutputDirHeld" : "CheckOutputDir");
        put("Rfi.txt");  // an earlier analysis: the question comes
        RunStartsDuringTheQuestion user;
        user.folder = out;
        crv::platform::FolderLock lock;
        bool cancel = false;
        const bool goesOn = held ? CheckOutputDirHeld(out, 2, lock, "Run Simulation", user)
                                 : (CheckOutputDir(out, 2, true, cancel, user), !cancel);
        ASSERT_TRUE(user.other && user.other->holds());
        EXPECT_FALSE(goesOn);
        ASSERT_EQ(user.messages.size(), 2u);
        EXPECT_EQ(user.messages[0].text, checkOutputDirText(2));
        EXPECT_EQ(user.messages[1].text, folderInUseText(out));
        for (const auto& name : kRunningFiles) EXPECT_EQ(testing::readBytes(out + name), "the other run's") << name;
    }
}

// The question is open without the folder's lock (a question left open keeps
// no other run waiting); from OK on the caller holds it until it lets go.
TEST_F(Housekeeping, TheHeldCleanUpKeepsTheFolderFromItsDeletionOn) {
    put("Rfi.txt");
    // The probe notes, while the question is open, whether another process could take the folder's
    // lock.
    struct Probe : RecordingPresenter {
        std::string folder;
        bool freeDuringQuestion = false;
        MessageAnswer present(const Message& message) override {
            freeDuringQuestion = anotherProcessCanLock(folder);
            return RecordingPresenter::present(message);
        }
    } user;
    user.folder = out;
    crv::platform::FolderLock lock;
    ASSERT_TRUE(CheckOutputDirHeld(out, 2, lock, "Run Simulation", user));
    EXPECT_TRUE(user.freeDuringQuestion);
    EXPECT_FALSE(has("Rfi.txt"));
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(anotherProcessCanLock(out));
    lock.unlock();
    EXPECT_TRUE(anotherProcessCanLock(out));
    // Nothing to delete: no question, and the folder is held all the same.
    EXPECT_TRUE(CheckOutputDirHeld(out, 2, lock, "Run Simulation", user));
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_FALSE(anotherProcessCanLock(out));
}

// With busy locked, asking or not leaves cancel false. DeleteOutputFiles removes the finished run
// folder done and leaves busy and all its files.
TEST_F(Housekeeping, ARunFolderAnotherRunHoldsIsLeftWhole) {
    for (const char* run : {"busy", "done"}) {
        testing::makeFolder(out + run);
        for (const auto& name : kRunningFiles) testing::writeBytes(out + run + "/" + name, "x");
    }
    OtherRun other(out + "busy");
    ASSERT_TRUE(other.holds());
    for (bool ask : {true, false}) {
        bool cancel = false;
        CheckOutputDir(out, 2, ask, cancel, presenter);
        EXPECT_FALSE(cancel);
    }
    DeleteOutputFiles(0, out);
    EXPECT_FALSE(has("done"));
    for (const auto& name : kRunningFiles) EXPECT_TRUE(has("busy/" + name)) << name;
}

// A staged writer's temporary, whole or not, is no result of an analysis: a
// live one is another program's file being written, a dead one goes with the
// next writer in the folder. Neither brings the question, and neither goes.
TEST_F(Housekeeping, StagedTemporariesAreNoResults) {
    // Each temporary is a result name followed by .tmp and two numbers. In every mode they bring
    // no question, and when Rfi.txt later triggers a mode-0 clean-up, Rfi.txt goes and every
    // temporary stays.
    const std::vector<std::string> temporaries = {"fm@QKV.plt.tmp30542_7", "Rfi.txt.tmp1_2", "nav@ABCD.plt.tmp99_0",
                                                  "Rcvr_Loc.plx.tmp4_4"};
    for (const auto& name : temporaries) put(name);
    for (int mode : {0, 1, 2}) {
        bool cancel = true;
        CheckOutputDir(out, mode, true, cancel, presenter);
        EXPECT_FALSE(cancel);
    }
    EXPECT_TRUE(presenter.messages.empty());
    put("Rfi.txt");
    bool cancel = true;
    CheckOutputDir(out, 0, true, cancel, presenter);
    EXPECT_EQ(presenter.messages.size(), 1u);
    EXPECT_FALSE(has("Rfi.txt"));
    for (const auto& name : temporaries) EXPECT_TRUE(has(name)) << name;
}

}  // namespace
}  // namespace crv::common
