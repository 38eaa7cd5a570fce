#include "search_file_pair.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"

namespace crv::engine {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string reason(int error) { return error == ELOOP ? "it is a symbolic link" : std::string(std::strerror(error)); }

// The names in FOLDER that begin with PREFIX and are staged temporaries.
std::vector<std::string> temporariesOf(const std::string& folder, std::string_view prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) == prefix && crv::platform::isStagedTemporaryName(name))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// The refusal when staged lines no longer fit their file. What the user must
// do comes first, the files by their names and their folder last: a sort's
// message is cut at 260 characters, and a long folder must not cut off the
// mark to remove.
crv::platform::Error waiting(const std::string& folder, const std::string& pendingName, const std::string& markName,
                             const std::string& why) {
    return crv::platform::makeError("Remove " + markName + " to give up the lines for " +
                                    std::string(kSecondSearchFile) + " in " + pendingName +
                                    ", of a search stopped between its renames: " + why + ". Nothing was changed." +
                                    (folder.empty() ? "" : " The files are in " + folder));
}

// What a search killed between its two renames left, completed: its staged
// RfiSrch2.tmp takes its name when it still begins with every byte
// RfiSrch2.tmp holds, so that nothing of RfiSrch2.tmp is lost and the pair is
// in step again. A search killed after making its mark but before its first
// rename changed neither file: its mark goes, and its temporaries with it.
// Runs while the pair is locked: no live search is then between its renames.
crv::platform::Expected<void> finishInterruptedAppend(const std::string& folder) {
    const std::string first = folder + std::string(kFirstSearchFile);
    const std::string second = folder + std::string(kSecondSearchFile);
    const std::string firstPrefix = std::string(kFirstSearchFile) + ".tmp";
    struct stat now {};
    const bool firstThere = ::lstat(first.c_str(), &now) == 0;
    const std::vector<std::string> firstTemporaries = temporariesOf(folder, firstPrefix);
    for (const std::string& markName : firstTemporaries) {
        const std::string mark = folder + markName;
        const std::string pendingName = stagedSecondOfMark(markName);
        const std::string pending = folder + pendingName;
        struct stat m {
        }, p{};
        if (::lstat(mark.c_str(), &m) != 0 || !S_ISREG(m.st_mode)) continue;
        const bool pendingThere = ::lstat(pending.c_str(), &p) == 0;
        if (firstThere && sameFile(m, now)) {
            if (pendingThere) {
                const int fd = ::open(pending.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                // Unlocked: its writer is gone.
                const bool free = fd >= 0 && ::fstat(fd, &p) == 0 && S_ISREG(p.st_mode) && p.st_uid == ::geteuid() &&
                                  ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                if (fd >= 0) ::close(fd);
                if (!free) return waiting(folder, pendingName, markName, "their search still holds them");
                const auto staged = crv::platform::readRegularFile(pending, kSearchFileMaxBytes);
                if (!staged) return crv::platform::makeError(staged.error());
                std::string held;
                if (crv::platform::isRegularFile(second)) {
                    auto bytes = crv::platform::readRegularFile(second, kSearchFileMaxBytes);
                    if (!bytes) return crv::platform::makeError(bytes.error());
                    held = std::move(*bytes);
                }
                if (std::string_view(*staged).substr(0, held.size()) != held)
                    return waiting(folder, pendingName, markName, std::string(kSecondSearchFile) + " was changed since");
                if (std::rename(pending.c_str(), second.c_str()) != 0)
                    return crv::platform::makeError("Could not replace " + second + ": " + std::strerror(errno));
            }
            ::unlink(mark.c_str());
            continue;
        }
        if (!pendingThere) continue;  // no mark: a stray temporary of RfiSrch1.tmp's own
        // Killed before its first rename, the search's mark is a second name
        // of its staged RfiSrch1.tmp, and neither file holds its lines.
        bool beforeRenames = false;
        for (const std::string& other : firstTemporaries) {
            struct stat o {};
            if (other != markName && ::lstat((folder + other).c_str(), &o) == 0 && sameFile(o, m)) beforeRenames = true;
        }
        if (!beforeRenames)
            return waiting(folder, pendingName, markName, std::string(kFirstSearchFile) + " was replaced since");
        ::unlink(mark.c_str());
    }
    // What searches killed before their renames left, and sorts killed
    // before theirs.
    crv::platform::removeStrayTemporaries(folder, firstPrefix);
    crv::platform::removeStrayTemporaries(folder, std::string(kSecondSearchFile) + ".tmp");
    return {};
}

}  // namespace

std::string searchAppendMark(std::string_view stagedSecond) {
    return std::string(kFirstSearchFile) + std::string(stagedSecond.substr(std::string_view(kSecondSearchFile).size()));
}

std::string stagedSecondOfMark(std::string_view mark) {
    return std::string(kSecondSearchFile) + std::string(mark.substr(std::string_view(kFirstSearchFile).size()));
}

bool isSearchPairName(std::string_view name) { return name == kFirstSearchFile || name == kSecondSearchFile; }

crv::platform::Expected<void> SearchFileLock::lock(const std::string& path, const std::string& verb) {
    release();
    path_ = path;
    for (;;) {
        bool made = true;
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
        }
        if (fd < 0) return crv::platform::makeError(verb + " " + path + ": " + reason(errno));
        struct stat held {
        }, now{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return crv::platform::makeError(verb + " " + path + ": " + crv::platform::whatStandsAt(path));
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && sameFile(held, now)) {
            fd_ = fd;
            made_ = made;
            held_ = held;
            return {};
        }
        ::close(fd);
    }
}

crv::platform::Expected<void> SearchFileLock::putBack() const {
    if (made_) {
        if (::unlink(path_.c_str()) != 0) return crv::platform::makeError(path_ + ": " + reason(errno));
        return {};
    }
    std::string bytes(static_cast<std::size_t>(held_.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return crv::platform::makeError("Could not read " + path_ + ": " + reason(n < 0 ? errno : EIO));
        done += static_cast<std::size_t>(n);
    }
    return crv::platform::writeFileAtomic(path_, bytes);
}

void SearchFileLock::release() {
    if (fd_ < 0) return;
    struct stat now {};
    if (made_ && ::lstat(path_.c_str(), &now) == 0 && sameFile(now, held_) && now.st_size == 0) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

crv::platform::Expected<void> SearchFilesLock::lock(const std::string& folder, const std::string& verb) {
    release();
    if (auto locked = first_.lock(folder + std::string(kFirstSearchFile), verb); !locked) return locked;
    if (auto locked = second_.lock(folder + std::string(kSecondSearchFile), verb); !locked) {
        first_.release();
        return locked;
    }
    if (auto finished = finishInterruptedAppend(folder); !finished) {
        release();
        return finished;
    }
    return {};
}

}  // namespace crv::engine
