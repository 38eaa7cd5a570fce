#include "crv/platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "folder_listing.h"

namespace crv::platform {

namespace {
int openFolder(const std::string& folder) {
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// LOCK_EX without waiting; errno tells a busy folder (EWOULDBLOCK).
int lockNow(int fd) {
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    return rc;
}

// Whether the open description `fd` holds an exclusive whole-file lock, as
// the kernel lists it ("lock:\t1: FLOCK  ADVISORY  WRITE ...").
bool holdsExclusiveLock(int fd) {
    const std::string info = "/proc/self/fdinfo/" + std::to_string(fd);
    const int in = ::open(info.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string text;
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0 && text.size() < 65536)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(in);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        if (line.substr(0, 5) == "lock:" && line.find(" FLOCK ") != std::string_view::npos &&
            line.find(" WRITE ") != std::string_view::npos)
            return true;
        at = end + 1;
    }
    return false;
}
}  // namespace

FolderLock::~FolderLock() { unlock(); }

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        unlock();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FolderLock::tryLock(const std::string& folder) {
    unlock();
    const int fd = openFolder(folder);
    if (fd < 0) return true;
    int rc = lockNow(fd);
    // A clean-up's test holds the folder for a few microseconds; a run holds
    // it for its whole length. A few tries over a millisecond or two tell
    // them apart.
    for (int attempt = 0; attempt < 4 && rc != 0 && errno == EWOULDBLOCK; ++attempt) {
        const timespec pause{0, 500'000};
        ::nanosleep(&pause, nullptr);
        rc = lockNow(fd);
    }
    if (rc == 0) {
        fd_ = fd;
        return true;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return !busy;
}

bool heldByThisProcess(const std::string& folder) {
    struct stat want {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &want) != 0 || !S_ISDIR(want.st_mode)) return false;
    // The lock may belong to another library of the process, with its own
    // copy of this code: the process's open descriptors are what they share.
    const int fds = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0) return false;
    const auto numbers = namesIn(fds, [](std::string_view name) {
        return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
    });
    bool held = false;
    for (const std::string& number : numbers) {
        const int fd = std::atoi(number.c_str());
        struct stat st {};
        if (fd == fds || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != want.st_dev ||
            st.st_ino != want.st_ino)
            continue;
        if (holdsExclusiveLock(fd)) {
            held = true;
            break;
        }
    }
    ::close(fds);
    return held;
}

void FolderLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the lock releases it
    fd_ = -1;
}

}  // namespace crv::platform
