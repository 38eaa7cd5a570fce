#include "crv/binding/run_sequence.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "crv/formats/case_file.h"
#include "crv/formats/result_names.h"
#include "crv/formats/run_mark.h"
#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"

namespace crv::binding {

namespace {

// What stands at a path: which file, of which kind, how large, when last
// written.
struct FileSeen {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileSeen& o) const {
        return present == o.present && device == o.device && inode == o.inode && mode == o.mode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileSeen fileSeen(int result, const struct stat& st) {
    if (result != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_mode, st.st_size, st.st_mtim};
}

// The case copy as the run found it: the entry under the name, and what the
// steps read through it (the file a link leads to, which may be kept
// elsewhere and rewritten there), with its bytes. Any difference later means
// the engine may have read another case in a later step.
struct CopySeen {
    FileSeen entry;                    // the name itself, a link not followed
    std::string linkTarget;            // where a link under the name points
    FileSeen read;                     // the file the steps open, links followed
    std::optional<std::string> bytes;  // none when it cannot be read as a case file

    bool operator==(const CopySeen& o) const {
        return entry == o.entry && linkTarget == o.linkTarget && read == o.read && bytes == o.bytes;
    }
};

std::string linkTargetOf(const std::string& path, off_t size) {
    // A target that fills the buffer may have been cut short (a link whose
    // size the file system does not report says 0, and a link may be
    // rewritten longer meanwhile): read again with more room until it fits,
    // so that two targets alike only in their beginnings never compare equal.
    for (std::size_t room = static_cast<std::size_t>(std::max<off_t>(size, 4095)) + 1;; room *= 2) {
        std::string target(room, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < room) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
    }
}

CopySeen lookAtCopy(const std::string& path) {
    CopySeen seen;
    struct stat st {};
    seen.entry = fileSeen(::lstat(path.c_str(), &st), st);
    if (!seen.entry.present) return seen;
    if (S_ISLNK(st.st_mode)) {
        seen.linkTarget = linkTargetOf(path, st.st_size);
        seen.read = fileSeen(::stat(path.c_str(), &st), st);
    } else {
        seen.read = seen.entry;
    }
    if (seen.read.present && S_ISREG(seen.read.mode))
        if (auto bytes = crv::platform::readRegularFile(path, crv::formats::kCaseFileMaxBytes))
            seen.bytes = std::move(*bytes);
    return seen;
}

std::string changedCopyMessage(const std::string& path) {
    return "The case copy " + path +
           " was replaced or changed while the run went on; its results would mix two cases. "
           "The run stopped there.";
}

}  // namespace

EarlierResults findEarlierResults(const std::string& folder) {
    EarlierResults found;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        found.refusal = "Could not list the run folder " + folder + ": " + std::strerror(errno);
        return found;
    }
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) found.refusal = "Could not list the run folder " + folder + ": " + std::strerror(errno);
            break;
        }
        if (crv::formats::isRunResultName(e->d_name)) found.paths.push_back(folder + e->d_name);
    }
    ::closedir(dir);
    if (!found.refusal.empty()) return found;
    std::sort(found.paths.begin(), found.paths.end());
    // Only a file a run could write over goes: a link, FIFO, folder, device
    // or read-only file under a result's name is the user's, and stops the
    // run before anything is removed.
    for (const auto& path : found.paths) {
        if (const std::string why = crv::platform::whyNotWritable(path); !why.empty()) {
            found.refusal = path + " would be removed as an earlier run's result: " + why;
            break;
        }
    }
    return found;
}

RunEnd runInFolder(const RunPlan& plan) {
    const std::string& folder = plan.folder;
    const EarlierResults earlier = findEarlierResults(folder);
    if (!earlier.refusal.empty()) return {RunEnd::Kind::NotStarted, earlier.refusal};
    // Until the last step has ended well the folder says that its results
    // are not the whole run, whatever stops it on the way.
    if (auto marked = crv::formats::writeRunMark(folder, plan.caseName, std::time(nullptr)); !marked)
        return {RunEnd::Kind::NotStarted, marked.error()};
    for (const auto& path : earlier.paths)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return {RunEnd::Kind::Failed, "Could not remove the earlier result " + path + ": " + std::strerror(errno)};
    if (plan.placeCase) plan.placeCase();

    const std::string copy = folder + crv::formats::kCaseCopyName;
    const CopySeen atStart = lookAtCopy(copy);
    auto copyChanged = [&] { return !(lookAtCopy(copy) == atStart); };
    for (const auto& step : plan.steps) {
        if (copyChanged()) return {RunEnd::Kind::Failed, changedCopyMessage(copy)};
        if (step() == StepEnd::Stop) return {RunEnd::Kind::Stopped, {}};
    }
    if (copyChanged()) return {RunEnd::Kind::Failed, changedCopyMessage(copy)};
    if (auto removed = crv::formats::removeRunMark(folder); !removed) return {RunEnd::Kind::Failed, removed.error()};
    return {};
}

}  // namespace crv::binding
