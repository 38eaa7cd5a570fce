/*
 * Holds the steps shared by the site file editors: messages to the user, the save-before-leaving
 * question, opening a chosen file, and writing through the save dialog. These steps call the
 * derived editor's ClearData, ShowData and SaveDataAs. They read and set the shared fields
 * changed_, typing_, invalid_ and fileTitle_, which each editor must keep current.
 */
#include "crv/editors/site_file_editor.h"

#include <algorithm>

#include "editor_steps.h"

namespace crv::editors {

using common::MessageAnswer;
using common::MessageButtons;
using common::MessageIcon;

bool SiteFileEditor::anyInvalid() const { return std::find(invalid_.begin(), invalid_.end(), true) != invalid_.end(); }

MessageAnswer SiteFileEditor::say(const std::string& text, const std::string& title, MessageIcon icon,
                                  MessageButtons buttons) {
    return host_.presenter().present({text, title, icon, buttons});
}

// Goes straight on when nothing is unsaved; with evenWhenOnlyTyped, uncommitted typing alone also
// leads to the question. Otherwise askToSaveFirst asks, with commitPending and SaveDataAs as its
// steps, and its answer is mapped to Go or Stop.
SiteFileEditor::Prompt SiteFileEditor::askToSave(const std::string& text, const std::string& title,
                                                 bool evenWhenOnlyTyped) {
    if (!changed_ && !(evenWhenOnlyTyped && typing_)) return Prompt::Go;
    return detail::askToSaveFirst(host_.presenter(), text, title, commitPending, [this] { return SaveDataAs(); }) ==
                   detail::SavePrompt::Go
               ? Prompt::Go
               : Prompt::Stop;
}

// Keeps at most 25 characters of the description, and only a real difference marks the data
// changed.
bool SiteFileEditor::commitDescription(std::string& text, const std::string& beforeRef) {
    const std::string before = beforeRef;  // the caller may pass the description's own text
    if (text.size() > 25) text.resize(25);
    if (text != before) changed_ = true;
    descriptionText_ = text;
    typing_ = false;
    return true;
}

bool SiteFileEditor::New() {
    if (askToSave(" Save current data before creating a new file? ", "New File") == Prompt::Stop) return false;
    ClearData();
    ShowData();
    return true;
}

bool SiteFileEditor::Save() {
    // The pending text is committed first, so SaveDataAs checks and writes what the user last
    // typed.
    if (!commitPending()) return false;
    return SaveDataAs();
}

bool SiteFileEditor::Exit() {
    if (askToSave(" Save your changes before exiting? ", "Exit Editor") == Prompt::Stop) return false;
    closed_ = true;
    return true;
}

bool SiteFileEditor::chooseAndRead(int kind, std::size_t maxBytes, std::string& path, std::string& bytes) {
    if (askToSave(" Save current data before opening new file? ", "Open File") == Prompt::Stop) return false;
    // browsedBefore_ is set even when the dialog is cancelled, so every later call passes true.
    path = host_.showFiles(kind, browsedBefore_);
    browsedBefore_ = true;
    if (path.empty()) return false;
    if (!detail::readOrReport(host_.presenter(), path, "Open File", maxBytes, bytes)) return false;
    detail::followChosenFile(host_, path, fileTitle_);
    return true;
}

// Shows all the collected read problems in one box, and shows nothing when there are none.
void SiteFileEditor::sayReadProblems(std::string problems, const std::string& title) {
    if (problems.empty()) return;
    problems.pop_back();  // the last line's CR
    say(problems, title, MessageIcon::Exclamation, MessageButtons::Ok);
}

// The data count as saved only once render's text has been written; a refused reminder, a
// cancelled dialog or a failed write all leave changed_ set. An untitled editor offers the model
// file name in the dialog.
bool SiteFileEditor::saveThroughDialog(const SaveAs& save, const std::function<std::string()>& render) {
    if (!detail::remindOfTheModelName(host_.presenter(), save.reminder, save.reminderIcon)) return false;
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = save.filter;
    request.defaultExtension = save.defaultExtension;
    request.initialFolder = host_.state().UserFolder;
    request.initialName = fileTitle_ == "untitled" ? save.modelFile : fileTitle_;
    const std::string path = detail::askWhereToSave(host_, request, fileTitle_);
    if (path.empty()) return false;
    if (!detail::writeOrReport(host_.presenter(), path, render())) return false;
    changed_ = false;
    return true;
}

}  // namespace crv::editors
