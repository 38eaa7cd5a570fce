#include "crv/platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "file_kind.h"
#include "folder_listing.h"

namespace crv::platform {

namespace {

bool staged(WriteMode mode) { return mode == WriteMode::Replace || mode == WriteMode::Extend; }

std::string verb(WriteMode mode) {
    return mode == WriteMode::Append || mode == WriteMode::Extend ? "Could not append to " : "Could not create ";
}

Error refusal(WriteMode mode, const std::string& path, const std::string& reason) {
    return makeError(verb(mode) + path + ": " + reason);
}

// A staged writer whose temporary could not be made: the file itself was
// never touched, so the message says what could not be written and where the
// temporary was to go (a file that exists in a folder the user may not write
// to is no file that "could not be created").
Error temporaryRefused(WriteMode mode, const std::string& path, const std::string& reason) {
    return makeError((mode == WriteMode::Extend ? "Could not append to " : "Could not write ") + path +
                     ": the temporary file beside it could not be created in " + folderPathOf(path) + ": " + reason);
}

// What an open for writing that failed ran into, in words a user can act on.
std::string openFailure(int error) {
    switch (error) {
        case ELOOP: return describeFileKind(S_IFLNK);  // O_NOFOLLOW met a link
        case ENXIO: return describeFileKind(S_IFIFO);  // a FIFO nobody reads
        case EISDIR: return describeFileKind(S_IFDIR);
        default: return std::strerror(error);
    }
}

unsigned temporaryNumber() {
    static thread_local std::mt19937 numbers{std::random_device{}()};
    return numbers() & 0xffffff;
}

// This process's number for the temporaries' names, asked of the system once
// (and again in a child that fork() made).
std::atomic<pid_t> knownPid{0};

pid_t processNumber() {
    static std::once_flag forkWatch;
    std::call_once(forkWatch, [] { ::pthread_atfork(nullptr, nullptr, [] { knownPid.store(0); }); });
    pid_t pid = knownPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        pid = ::getpid();
        knownPid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

// Why a writer refuses what stands at PATH, "" when it may write there;
// `exists` says whether anything stands there (its status in `found`).
std::string refusalReason(const std::string& path, struct stat& found, bool& exists) {
    exists = ::lstat(path.c_str(), &found) == 0;
    if (!exists) return errno == ENOENT ? std::string() : std::strerror(errno);
    if (!S_ISREG(found.st_mode)) return describeFileKind(found.st_mode);
    // Read-only as the user set it (no write permission for anyone), or not
    // writable by this user: replacing it by renaming would pass over both.
    if ((found.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "it is read-only";
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return {};
}

// What stands at PATH for a writer: nothing (false), a regular file it may
// replace (true, its status in `found`), or the refusal naming the path.
Expected<bool> inspectTarget(const std::string& path, WriteMode mode, struct stat& found) {
    bool exists = false;
    if (std::string why = refusalReason(path, found, exists); !why.empty()) return refusal(mode, path, why);
    return exists;
}

// Creates the temporary beside PATH exclusively (O_EXCL: never through a
// link, never over a file) as a stream. With TemporaryGuard::OwnLock it holds
// the temporary's lock: a cleaner that found the new name before the lock was
// taken may have removed it, and then another name is made.
Expected<std::FILE*> createTemporary(const std::string& path, WriteMode mode, TemporaryGuard guard,
                                     std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp" + std::to_string(processNumber()) + "_" + std::to_string(temporaryNumber());
        // "x": O_EXCL, "e": O_CLOEXEC; fopen() asks nothing more of the
        // descriptor, where fdopen() would.
        std::FILE* file = std::fopen(temporary.c_str(), "wbxe");
        if (!file) {
            if (errno == EEXIST) continue;
            const int error = errno;
            temporary.clear();
            return temporaryRefused(mode, path, std::strerror(error));
        }
        if (guard == TemporaryGuard::HeldFolder) return file;
        // A file system without locks leaves the temporary unlocked; the
        // cleaner cannot lock it there either, so it is never taken for a
        // stray.
        const int fd = ::fileno(file);
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
            std::fclose(file);
            continue;
        }
        return file;
    }
    temporary.clear();
    return temporaryRefused(mode, path, "no free name");
}

// Copies the target's bytes into the temporary (an appending writer that
// must leave the target whole until it is done).
Expected<void> copyTarget(const std::string& path, std::FILE* to) {
    const int from = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (from < 0) {
        if (errno == ENOENT) return {};
        return refusal(WriteMode::Extend, path, openFailure(errno));
    }
    if (auto kind = regularFileCheck(from); !kind) {
        ::close(from);
        return refusal(WriteMode::Extend, path, kind.error());
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(from);
            return makeError("Could not read " + path + ": " + std::strerror(error));
        }
        if (n == 0) break;
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), to) != static_cast<std::size_t>(n)) {
            const int error = errno ? errno : EIO;
            ::close(from);
            return makeError("Could not write " + path + ": " + std::strerror(error));
        }
    }
    ::close(from);
    return {};
}

// A staged file's stream buffer: given to the stream, so that the stream
// does not ask the system for the file's block size, and large enough that a
// result goes out in few writes.
constexpr std::size_t kStagedBufferBytes = 65536;

// Writes out what STREAM holds; the cause of the first write that failed, 0
// when every byte was written. A stream already in error failed in a write
// of its caller (a write larger than the buffer goes out at once, and a full
// disk fails it there): the cause is what that call left in errno, which a
// flush that now finds nothing to write would lose, and must not be taken
// for a fault of the device ("Input/output error" for a full disk).
int writeOutFailure(std::FILE* stream) {
    if (std::ferror(stream)) {
        const int cause = errno;
        std::fflush(stream);
        return cause != 0 ? cause : EIO;
    }
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace

Expected<void> checkWritableTarget(const std::string& path, WriteMode mode) {
    struct stat st {};
    if (auto found = inspectTarget(path, mode, st); !found) return makeError(found.error());
    return {};
}

std::string whyNotWritable(const std::string& path) {
    struct stat st {};
    bool exists = false;
    return refusalReason(path, st, exists);
}

std::string whatStandsAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return describeFileKind(st.st_mode);
}

OutputFile::~OutputFile() { abandon(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(other.file_),
      path_(std::move(other.path_)),
      staged_(std::move(other.staged_)),
      buffer_(std::move(other.buffer_)),
      failure_(std::move(other.failure_)) {
    other.file_ = nullptr;
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        abandon();
        file_ = other.file_;
        path_ = std::move(other.path_);
        staged_ = std::move(other.staged_);
        buffer_ = std::move(other.buffer_);
        failure_ = std::move(other.failure_);
        other.file_ = nullptr;
    }
    return *this;
}

Expected<void> OutputFile::open(const std::string& path, WriteMode mode, TemporaryGuard guard) {
    abandon();
    path_ = path;
    staged_.clear();
    failure_.clear();
    struct stat target {};
    const auto found = inspectTarget(path, mode, target);
    if (!found) return makeError(found.error());

    if (!staged(mode)) {
        // O_NONBLOCK: a FIFO that slipped in after the check fails at once
        // (ENXIO) instead of waiting for a reader; O_NOFOLLOW: so does a link.
        const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                          (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) return refusal(mode, path, openFailure(errno));
        if (auto kind = regularFileCheck(fd); !kind) {
            ::close(fd);
            return refusal(mode, path, kind.error());
        }
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        file_ = ::fdopen(fd, mode == WriteMode::Append ? "ab" : "wb");
        if (!file_) {
            const int error = errno;
            ::close(fd);
            return refusal(mode, path, std::strerror(error));
        }
        return {};
    }

    auto file = createTemporary(path, mode, guard, staged_);
    if (!file) return makeError(file.error());
    buffer_ = std::make_unique<char[]>(kStagedBufferBytes);
    std::setvbuf(*file, buffer_.get(), _IOFBF, kStagedBufferBytes);
    auto fail = [&](const std::string& message) {
        ::unlink(staged_.c_str());
        std::fclose(*file);
        buffer_.reset();
        staged_.clear();
        return makeError(message);
    };
    // The replacement keeps the permissions of the file it replaces.
    if (*found) ::fchmod(::fileno(*file), target.st_mode & 07777);
    if (mode == WriteMode::Extend)
        if (auto copied = copyTarget(path, *file); !copied) return fail(copied.error());
    file_ = *file;
    return {};
}

Expected<void> OutputFile::flush(bool sync) {
    if (!file_) return {};
    int error = writeOutFailure(file_);
    if (error == 0 && sync && ::fsync(::fileno(file_)) != 0) error = errno;
    if (error == 0) return {};
    if (failure_.empty()) failure_ = "Could not write " + path_ + ": " + std::strerror(error);
    return makeError(failure_);
}

Expected<void> OutputFile::close(bool sync) {
    if (!file_) return {};
    std::FILE* f = file_;
    file_ = nullptr;
    int error = writeOutFailure(f);
    bool ok = error == 0;
    if (ok && sync && ::fsync(::fileno(f)) != 0) {
        ok = false;
        error = errno;
    }
    std::string message;
    if (!failure_.empty()) {
        ok = false;
        message = failure_;
    } else if (!ok) {
        message = "Could not write " + path_ + ": " + std::strerror(error);
    }
    if (!staged_.empty()) {
        // Renamed while the lock is still held, so no cleaner ever finds the
        // finished file unlocked under its temporary name.
        if (ok && std::rename(staged_.c_str(), path_.c_str()) != 0) {
            ok = false;
            message = "Could not replace " + path_ + ": " + std::strerror(errno);
        }
        if (!ok) ::unlink(staged_.c_str());
        staged_.clear();
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        message = "Could not write " + path_ + ": " + std::strerror(errno);
    }
    buffer_.reset();
    if (!ok) return makeError(message);
    return {};
}

void OutputFile::abandon() {
    if (!file_) return;
    if (!staged_.empty()) ::unlink(staged_.c_str());
    std::fclose(file_);
    file_ = nullptr;
    buffer_.reset();
    staged_.clear();
}

void OutputFile::discard() {
    if (!file_) return;
    abandon();
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool isStagedTemporaryName(std::string_view name) {
    const auto at = name.rfind(".tmp");
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view rest = name.substr(at + 4);
    const auto underscore = rest.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == rest.size()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != underscore && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
}

namespace {
// Whether a FolderLock (of any process, this one included) holds the folder
// open as `dirFd`. The test takes a shared lock for an instant, which
// FolderLock::tryLock waits out.
bool folderHeld(int dirFd) {
    if (::flock(dirFd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(dirFd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// The ".tmp<pid>_<n>" that ends a staged temporary's name.
std::string_view temporarySuffix(std::string_view name) { return name.substr(name.rfind(".tmp")); }

// The suffixes of the sets of files that a writer replacing several files as
// one was stopped in the middle of renaming: it marks such a set by a second
// name of a file it has renamed already, with the suffix of a temporary
// still to be renamed, which its next writer renames once it has checked the
// set. So a temporary that shares its suffix with another file's temporary,
// or has a second name, is no stray while that mark stands: its lines have
// a file to go to, and removing them would leave the set out of step for
// good.
std::set<std::string_view> markedSuffixes(int dirFd, const std::vector<std::string>& staged) {
    std::map<std::string_view, int> seen;
    std::set<std::string_view> marked;
    for (const std::string& name : staged) {
        const std::string_view suffix = temporarySuffix(name);
        struct stat st {};
        if (++seen[suffix] > 1 ||
            (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1))
            marked.insert(suffix);
    }
    return marked;
}
}  // namespace

void removeStrayTemporaries(const std::string& folder, std::string_view prefix, Cleaner cleaner) {
    removeStrayTemporariesWhere(
        folder, [prefix](std::string_view name) { return name.substr(0, prefix.size()) == prefix; }, cleaner);
}

void removeStrayTemporariesWhere(const std::string& folder, const std::function<bool(std::string_view)>& ofTarget,
                                 Cleaner cleaner) {
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    const auto staged = namesIn(dirFd, [&](std::string_view name) { return isStagedTemporaryName(name); });
    const std::set<std::string_view> marked = markedSuffixes(dirFd, staged);
    enum { Unknown, Free, Held } folderState = Unknown;
    for (const std::string& name : staged) {
        if (!ofTarget(name) || marked.count(temporarySuffix(name))) continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, now{};
        // Only this user's regular files whose writer no longer holds them;
        // the name must still be that file when it is removed.
        bool stray = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
                     ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Unlocked in a held folder, it may be a live temporary of the run
        // that holds it. The folder is tested after the temporary was opened:
        // a run that takes the folder later makes its temporaries later, so
        // the file open here is not one of them.
        if (stray && cleaner == Cleaner::Anyone) {
            if (folderState == Unknown) folderState = folderHeld(dirFd) ? Held : Free;
            stray = folderState == Free;
        }
        if (stray && ::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino)
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::close(dirFd);
}

}  // namespace crv::platform
