/*
 * Asks for a file name to save to, appending the request's default extension when the chosen name
 * has none. When the request asks for it, the user confirms before an existing name is replaced.
 * chooseSaveFile runs the dialog in a loop: an empty answer cancels, and a No reopens the dialog
 * at the chosen folder and name.
 */
#include "crv/main/run/save_file_choice.h"

#include <filesystem>
#include <system_error>

#include "crv/platform/paths.h"

namespace crv::main::run {

using crv::common::kCR;

// The extension is appended as given, so it carries its own dot: "QKV_new" with ".dat" becomes
// "QKV_new.dat", while "QKV.v2" is returned unchanged.
std::string withDefaultExtension(const std::string& path, const std::string& ext) {
    if (path.empty() || ext.empty()) return path;
    const std::string name = crv::platform::splitPath(path).name;
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + ext;
}

std::string chooseSaveFile(const SaveFileRequest& request,
                           const std::function<std::string(const SaveFileRequest&)>& dialog,
                           crv::common::MessagePresenter& presenter) {
    SaveFileRequest ask = request;
    for (;;) {
        const std::string path = withDefaultExtension(dialog(ask), request.defaultExt);
        if (path.empty()) return {};
        std::error_code ec;
        // A dangling link or a name that cannot be looked at is no free name either.
        const bool taken = std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
        if (!request.promptOverwrite || !taken) return path;
        auto [folder, name] = crv::platform::splitPath(path);
        crv::common::Message question;
        question.text = " " + name + " already exists. " + kCR + " Do you want to replace it? ";
        question.title = request.title;
        question.icon = crv::common::MessageIcon::Exclamation;
        question.buttons = crv::common::MessageButtons::YesNo;
        if (presenter.present(question) == crv::common::MessageAnswer::Yes) return path;
        ask.initialDir = folder;
        ask.fileName = name;
    }
}

}  // namespace crv::main::run
