/*
 * Shared steps of the site editors, each asking or telling through a MessagePresenter or the host
 * and keeping no state of its own. On saving, askWhereToSave hands a chosen path to
 * followChosenFile, which sets the file title and user folder and stores the folders;
 * writeOrReport then writes the bytes. readOrReport serves opening. Every failure ends as a
 * message and a false or Stop result, so callers only test the return.
 */
#include "editor_steps.h"

#include <exception>
#include <utility>

#include "crv/platform/text_file.h"
#include "text_field.h"

namespace crv::editors::detail {

using common::kCR;
using common::MessageAnswer;
using common::MessageButtons;
using common::MessageIcon;

SavePrompt askToSaveFirst(common::MessagePresenter& presenter, const std::string& text, const std::string& title,
                          const std::function<bool()>& commitPending, const std::function<bool()>& saveDataAs) {
    switch (presenter.present({text, title, MessageIcon::Question, MessageButtons::YesNoCancel})) {
        case MessageAnswer::Yes:
            // The open cell edit is committed first; a refused commit stops the command without
            // calling saveDataAs.
            if (!commitPending()) return SavePrompt::Stop;
            return saveDataAs() ? SavePrompt::Go : SavePrompt::Stop;
        case MessageAnswer::No: return SavePrompt::Go;
        // Cancel, or any other answer the presenter returns, stops the command.
        default: return SavePrompt::Stop;
    }
}

bool remindOfTheModelName(common::MessagePresenter& presenter, const std::string& which, MessageIcon icon) {
    const std::string text = "Remember, in order to be used by the " + std::string(1, kCR) + "model, " + which + "." +
                             kCR + kCR + "However, you may use any name you " + kCR + "wish at this time. ";
    return presenter.present({text, "Please Note", icon, MessageButtons::OkCancel}) == MessageAnswer::Ok;
}

std::string askWhereToSave(SiteEditorHost& host, const FileDialogRequest& request, std::string& fileTitle) {
    const std::string path = host.askSaveFile(request);
    // An empty path means the dialog was cancelled, so the title, folder and stored paths stay as
    // they were.
    if (!path.empty()) followChosenFile(host, path, fileTitle);
    return path;
}

void followChosenFile(SiteEditorHost& host, const std::string& path, std::string& fileTitle) {
    auto [folder, name] = crv::platform::splitPath(path);
    fileTitle = std::move(name);
    host.state().UserFolder = std::move(folder);  // ends in "/"
    // The folder is stored through the host as soon as a file is chosen, before any write happens.
    host.savePaths();
}

bool writeOrReport(common::MessagePresenter& presenter, const std::string& path, const std::string& bytes) {
    // The error text from writeFileAtomic is shown under the path, and false lets the caller stop.
    if (auto written = platform::writeFileAtomic(path, bytes); !written) {
        presenter.present({" The file could not be written: " + std::string(1, kCR) + " " + path + " " + kCR + " " +
                               written.error() + " ",
                           "Save", MessageIcon::Critical, MessageButtons::Ok});
        return false;
    }
    return true;
}

void sayMarkedValuesRemain(common::MessagePresenter& presenter, MarkedBy cause) {
    // FileRead, the default, asks only for corrections; FormatChange also offers going back to the
    // format the values were entered in.
    const std::string text =
        cause == MarkedBy::FileRead
            ? " Some values read from the file are outside their range and are marked in the table. " +
                  std::string(1, kCR) + " Correct them before saving. "
            : " Some values do not fit the position format now chosen and are marked in the table. " +
                  std::string(1, kCR) + " Correct them, or choose the format they were entered in, before saving. ";
    presenter.present({text, "Save", MessageIcon::Exclamation, MessageButtons::Ok});
}

bool readOrReport(common::MessagePresenter& presenter, const std::string& path, const std::string& title,
                  std::size_t maxBytes, std::string& bytes) {
    std::string error;
    try {
        // Only a regular file is read, and never more than its format holds:
        // a folder, a FIFO or a device would otherwise fail deep in a stream,
        // wait for a writer or stream without end.
        auto read = platform::readRegularFile(path, maxBytes);
        if (read) {
            bytes = std::move(*read);
            return true;
        }
        error = read.error();
    } catch (const std::exception& e) {
        // An exception from the read becomes the same kind of message as an error result, naming
        // the path.
        error = "Could not read " + path + ": " + e.what();
    }
    // One Critical box under the caller's title; bytes is left untouched on every failure.
    presenter.present({" " + error + " ", title, MessageIcon::Critical, MessageButtons::Ok});
    return false;
}

}  // namespace crv::editors::detail
