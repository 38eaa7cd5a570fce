#include "crv/common/output_housekeeping.h"

#include <unistd.h>

#include <utility>
#include <vector>

#include "crv/common/file_system.h"
#include "crv/common/text_utils.h"
#include "crv/formats/case_file.h"
#include "crv/formats/result_names.h"
#include "crv/formats/run_mark.h"
#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"

namespace crv::common {

namespace {

bool isNavaidSearchPlot(const std::string& name) {
    return containsNoCase(name, "loc@") || containsNoCase(name, "nav@") || containsNoCase(name, "vor@") ||
           containsNoCase(name, "com@");
}

bool plotIsOutput(const std::string& name, int mode) {
    switch (mode) {
        case 0: return true;
        case 1: return !isNavaidSearchPlot(name);
        case 2: return !isNavaidSearchPlot(name) && !containsNoCase(name, "fm@");
        default: return false;
    }
}

bool reportIsOutput(const std::string& name, int mode) {
    switch (mode) {
        case 0: return true;
        case 1: return !containsNoCase(name, "nav@");
        case 2: return !containsNoCase(name, "nav@") && !containsNoCase(name, "fm@");
        default: return false;
    }
}

// A run folder: a real sub-folder (never a link) that holds the run copy.
bool isRunFolder(const std::string& folder, const DirEntry& entry) {
    return entry.isFolder && !entry.isLink && FileExists(folder + entry.name + "/" + crv::formats::kCaseCopyName);
}

bool countsAsOutput(const std::string& folder, const DirEntry& entry, int mode) {
    const std::string& name = entry.name;
    // "fm@QKV.plt.tmp30542_7": a file another program is writing, or one a
    // killed writer left, which the next writer in the folder removes. The
    // deletion never takes it, so it must not make the question come either.
    if (crv::platform::isStagedTemporaryName(name)) return false;
    if (containsNoCase(name, ".ptx") || containsNoCase(name, ".plx")) return true;
    if (containsNoCase(name, ".plt")) return plotIsOutput(name, mode);
    if (!containsNoCase(name, ".txt")) return isRunFolder(folder, entry);
    return reportIsOutput(name, mode);
}

}  // namespace

std::string checkOutputDirText(int mode) {
    std::string text = " All plot (*.plt, *.plx, *.ptx), report (*.txt), metafile (*.emf) and debug (*.dbg) files ";
    text += kCR;
    if (mode == 1) text += std::string(" (except navaid search files: nav@\?\?\?\?) ") + kCR;
    if (mode == 2) text += std::string(" (except search files: nav@\?\?\?\? and/or fm@\?\?\?) ") + kCR;
    text += " from the previous analysis will be deleted at this time. ";
    text += kCR;
    text += kCR;
    text += " If you wish to save these files, select \"Cancel\" and ";
    text += kCR;
    text += " then either change the current output directory or ";
    text += kCR;
    text += " copy the files to a different directory. ";
    text += kCR;
    text += kCR;
    text += " Do you wish to continue with the current process? ";
    return text;
}

namespace {

bool holdsOutput(const std::string& folder, int mode) {
    for (const auto& entry : FindEntries(folder, "*.*"))
        if (countsAsOutput(folder, entry, mode)) return true;
    return false;
}

enum class Cleared { Done, Declined, InUse };

// The clean-up of a named folder under its lock, which `lock` keeps when
// Done. Another run's lock is looked at before anything is asked, and again
// after the question, since a run may have begun while it was open.
Cleared clearOutput(const std::string& folder, int mode, bool ask, crv::platform::FolderLock& lock,
                    MessagePresenter& presenter) {
    if (!lock.held() && !lock.tryLock(folder)) return Cleared::InUse;
    if (!holdsOutput(folder, mode)) return Cleared::Done;
    if (ask) {
        lock.unlock();
        const auto answer = presenter.present(
            {checkOutputDirText(mode), "Warning", MessageIcon::Exclamation, MessageButtons::OkCancel});
        if (answer != MessageAnswer::Ok) return Cleared::Declined;
        if (!lock.tryLock(folder)) return Cleared::InUse;
    }
    DeleteOutputFiles(mode, folder);
    return Cleared::Done;
}

void sayInUse(const std::string& folder, const std::string& title, MessagePresenter& presenter) {
    presenter.present({folderInUseText(folder), title, MessageIcon::Exclamation, MessageButtons::Ok});
}

}  // namespace

std::string folderInUseText(const std::string& folder) {
    return " The run folder " + folder + " is in use by another run. " + std::string(1, kCR) +
           " Wait for it to end, or run this case in another folder. ";
}

void CheckOutputDir(const std::string& outputFolder, int mode, bool ask, bool& cancel, MessagePresenter& presenter) {
    // An empty setting names no folder. Made into "/" it would point the
    // deletion at the root folder, and read as "here" at whatever folder the
    // program was started from: neither holds this user's previous analysis.
    if (outputFolder.empty()) {
        if (ask) cancel = false;
        return;
    }
    const std::string folder = AddBackslash(outputFolder);
    crv::platform::FolderLock lock;
    switch (clearOutput(folder, mode, ask, lock, presenter)) {
        case Cleared::Done:
            if (ask) cancel = false;
            break;
        case Cleared::Declined: cancel = true; break;
        case Cleared::InUse:
            sayInUse(folder, "Warning", presenter);
            cancel = true;
            break;
    }
}

bool CheckOutputDirHeld(const std::string& outputFolder, int mode, crv::platform::FolderLock& lock,
                        const std::string& title, MessagePresenter& presenter) {
    if (outputFolder.empty()) return true;
    const std::string folder = AddBackslash(outputFolder);
    switch (clearOutput(folder, mode, true, lock, presenter)) {
        case Cleared::Done: return true;
        case Cleared::Declined: return false;
        case Cleared::InUse: break;
    }
    sayInUse(folder, title, presenter);
    return false;
}

std::optional<std::string> SingleRunCopy(const std::string& outputFolder) {
    if (outputFolder.empty()) return std::nullopt;
    const std::string folder = AddBackslash(outputFolder);
    std::optional<std::string> copy;
    for (const auto& entry : FindEntries(folder, "*")) {
        if (isRunFolder(folder, entry)) return std::nullopt;
        if (!equalsNoCase(entry.name, crv::formats::kCaseCopyName)) continue;
        if (copy || entry.isFolder || entry.isLink) return std::nullopt;
        copy = entry.name;
    }
    if (!copy) return std::nullopt;
    // A FIFO or device by that name is refused before a byte is read.
    auto bytes = crv::platform::readRegularFile(folder + *copy, crv::formats::kCaseFileMaxBytes);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

void DeleteOutputFiles(int mode, const std::string& folder) {
    if (folder.empty()) return;  // no folder named: nothing of ours to delete
    const std::string dir = AddBackslash(folder);
    for (const auto& entry : FindEntries(dir, "*")) {
        if (!isRunFolder(dir, entry)) continue;
        // A run folder that another run is writing is that run's: its
        // results, case copy and mark stay until it has ended.
        crv::platform::FolderLock runLock;
        if (!runLock.tryLock(dir + entry.name)) continue;
        DeleteOutputFiles(mode, dir + entry.name + "/");
        // Fails, as it should, while anything is left in the folder.
        ::rmdir((dir + entry.name).c_str());
    }
    for (const auto& entry : FindEntries(dir, "*.plt"))
        if (!entry.isFolder && plotIsOutput(entry.name, mode)) ::unlink((dir + entry.name).c_str());
    for (const auto& entry : FindEntries(dir, "*.txt"))
        if (!entry.isFolder && reportIsOutput(entry.name, mode)) ::unlink((dir + entry.name).c_str());
    for (const char* pattern : {"*.ptx", "*.plx", "*.emf", "*.dbg"}) DeleteFiles(dir + pattern);
    // The mark of a run that did not finish speaks of the results just deleted.
    (void)crv::formats::removeRunMark(dir);
}

}  // namespace crv::common
