// The steps the pattern, calibration and receiver points editors take alike,
// run through each with its own texts: the question before New, Open and
// Exit, the reminder of the name the model reads, the save dialog and what a
// save leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "crv/editors/rcvr_points_editor.h"
#include "crv/editors/user_data_editor.h"
#include "fake_host.h"

using namespace crv::editors;
using crv::common::Message;
using crv::common::MessageAnswer;
using crv::common::MessageButtons;
using crv::common::MessageIcon;
using test::FakeHost;

namespace {

struct Case {
    const char* name;
    std::function<std::unique_ptr<SiteFileEditor>(FakeHost&)> make;
    std::function<void(SiteFileEditor&)> change;  // a valid edit of one value
    int browserKind;
    std::string reminder;
    MessageIcon reminderIcon;
    std::string filter, extension, modelFile;
};

std::vector<Case> cases() {
    const std::string remember = "Remember, in order to be used by the \rmodel, ";
    const std::string however = ".\r\rHowever, you may use any name you \rwish at this time. ";
    return {
        {"pattern", [](FakeHost& h) { return std::make_unique<UserDataEditor>(h, true); },
         [](SiteFileEditor& e) {
             std::string v = "75";
             ASSERT_TRUE(static_cast<UserDataEditor&>(e).commitCell(2, v, "  0.00"));
         },
         5, remember + "the pattern file must be named \rFmHorxx.pat, where xx = 01-25" + however,
         MessageIcon::Exclamation, "Pattern Files (*.pat)|*.pat|All Files (*.*)|*.*", ".pat", "FmHor01.pat"},
        {"calibration", [](FakeHost& h) { return std::make_unique<UserDataEditor>(h, false); },
         [](SiteFileEditor& e) {
             std::string v = "1.5";
             ASSERT_TRUE(static_cast<UserDataEditor&>(e).commitCell(0, v, " 0.0"));
         },
         6, remember + "the calibration data file must be \rnamed Antenna.cal" + however, MessageIcon::Exclamation,
         "Calibration Data (*.cal)|*.cal|All Files (*.*)|*.*", ".cal", "Antenna.cal"},
        {"receiver points", [](FakeHost& h) { return std::make_unique<RcvrPointsEditor>(h); },
         [](SiteFileEditor& e) {
             std::string v = "500";
             ASSERT_TRUE(static_cast<RcvrPointsEditor&>(e).commitCell(0, 3, v, "    0"));
         },
         7, remember + "the receiver points data file must be \rnamed RcvrTest.pts" + however, MessageIcon::Information,
         "Receiver Points (*.pts)|*.pts|All Files (*.*)|*.*", ".pts", "RcvrTest.pts"},
    };
}

void expectMessage(const Message& m, const std::string& text, const std::string& title, MessageIcon icon,
                   MessageButtons buttons) {
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.buttons, buttons);
}

}  // namespace

// Unchanged data are dropped without a question; changed data are asked
// about before New and Open, and Cancel or No answer as the user meant.
TEST(SiteFileEditor, EachEditorAsksBeforeDroppingChangedData) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        auto editor = c.make(host);
        EXPECT_TRUE(editor->New());
        EXPECT_TRUE(host.messages.empty());

        c.change(*editor);
        ASSERT_TRUE(editor->changed());
        host.answers = {MessageAnswer::Cancel};
        EXPECT_FALSE(editor->New());
        ASSERT_EQ(host.messages.size(), 1u);
        expectMessage(host.messages[0], " Save current data before creating a new file? ", "New File",
                      MessageIcon::Question, MessageButtons::YesNoCancel);
        EXPECT_TRUE(editor->changed());

        // No goes on to the file browser on the editor's own kind of file.
        host.answers = {MessageAnswer::No};
        EXPECT_FALSE(editor->Open());  // nothing chosen
        ASSERT_EQ(host.messages.size(), 2u);
        expectMessage(host.messages[1], " Save current data before opening new file? ", "Open File",
                      MessageIcon::Question, MessageButtons::YesNoCancel);
        ASSERT_EQ(host.browsed.size(), 1u);
        EXPECT_EQ(host.browsed[0], std::make_pair(c.browserKind, false));
        EXPECT_TRUE(editor->changed());

        host.answers = {MessageAnswer::No};
        EXPECT_TRUE(editor->New());
        EXPECT_FALSE(editor->changed());
        EXPECT_EQ(editor->fileTitle(), "untitled");
    }
}

// Exit's Yes saves first: the reminder names the file the model reads, the
// save dialog offers it in the user folder, and the chosen folder becomes the
// user folder (stored) and the file's name the title. A save that does not
// happen keeps the editor open and its data unsaved.
TEST(SiteFileEditor, ExitSavesThroughTheReminderAndTheSaveDialog) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        auto editor = c.make(host);
        editor->noteTyping();  // a key typed is reason enough to ask
        host.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
        EXPECT_FALSE(editor->Exit());  // the save dialog is cancelled
        EXPECT_FALSE(editor->closed());
        ASSERT_EQ(host.messages.size(), 2u);
        expectMessage(host.messages[0], " Save your changes before exiting? ", "Exit Editor", MessageIcon::Question,
                      MessageButtons::YesNoCancel);
        expectMessage(host.messages[1], c.reminder, "Please Note", c.reminderIcon, MessageButtons::OkCancel);
        ASSERT_EQ(host.saveRequests.size(), 1u);
        const FileDialogRequest& r = host.saveRequests[0];
        EXPECT_EQ(r.title, "Save As");
        EXPECT_EQ(r.filter, c.filter);
        EXPECT_EQ(r.defaultExtension, c.extension);
        EXPECT_EQ(r.initialFolder, host.folder);
        EXPECT_EQ(r.initialName, c.modelFile);
        EXPECT_EQ(host.pathSaves, 0);

        c.change(*editor);
        const std::string folder = host.folder + "chosen/";
        std::filesystem::create_directory(folder);
        host.answers = {MessageAnswer::Yes, MessageAnswer::Ok};
        host.savePaths_ = {folder + "mine" + c.extension};
        EXPECT_TRUE(editor->Exit());
        EXPECT_TRUE(editor->closed());
        EXPECT_FALSE(editor->changed());
        EXPECT_EQ(editor->fileTitle(), "mine" + c.extension);
        EXPECT_EQ(editor->caption().substr(editor->caption().size() - 8), "mine" + c.extension);
        EXPECT_EQ(host.app.UserFolder, folder);
        EXPECT_EQ(host.pathSaves, 1);
        // Written whole: the blank description line of new data first.
        EXPECT_EQ(test::readBytes(folder + "mine" + c.extension).substr(0, 27), std::string(25, ' ') + "\r\n");
    }
}
