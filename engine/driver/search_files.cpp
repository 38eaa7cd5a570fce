#include "search_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"

namespace crv::driver {

namespace {

constexpr const char* kFirst = "RfiSrch1.tmp";
constexpr const char* kSecond = "RfiSrch2.tmp";
constexpr std::size_t kNameLength = 12;  // of both names
constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A result file of the current folder, held locked for the whole append.
// Every search locks RfiSrch1.tmp before RfiSrch2.tmp, so the lock on the
// first guards the pair. A file the append replaced by renaming is no longer
// the one under the name: a search that waited for the lock then locks the
// new one.
class TargetLock {
public:
    TargetLock() = default;
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;
    ~TargetLock() { release(); }

    // Locks NAME, made empty when it is missing (a search that fails removes
    // it again).
    crv::platform::Expected<void> lock(const std::string& name) {
        name_ = name;
        for (;;) {
            bool made = true;
            int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) {
                made = false;
                fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
            }
            if (fd < 0) return crv::platform::makeError("Could not append to " + name + ": " + reason(errno));
            struct stat held {
            }, now{};
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                ::close(fd);
                return crv::platform::makeError("Could not append to " + name + ": " +
                                                crv::platform::whatStandsAt(name));
            }
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
            if (::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &now) == 0 && sameFile(held, now)) {
                fd_ = fd;
                made_ = made;
                held_ = held;
                return {};
            }
            ::close(fd);
        }
    }

    // Puts back the file as it was when it was locked, after the append
    // renamed another over it: removed again when the append made it.
    crv::platform::Expected<void> putBack() const {
        if (made_) {
            if (::unlink(name_.c_str()) != 0) return crv::platform::makeError(name_ + ": " + reason(errno));
            return {};
        }
        std::string bytes(static_cast<std::size_t>(held_.st_size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return crv::platform::makeError("Could not read " + name_ + ": " + reason(n < 0 ? errno : EIO));
            done += static_cast<std::size_t>(n);
        }
        return crv::platform::writeFileAtomic(name_, bytes);
    }

    // Unlocks; a file the append made and left empty goes (a failed search
    // leaves no new file).
    void release() {
        if (fd_ < 0) return;
        struct stat now {};
        if (made_ && ::lstat(name_.c_str(), &now) == 0 && sameFile(now, held_) && now.st_size == 0)
            ::unlink(name_.c_str());
        ::close(fd_);
        fd_ = -1;
    }

private:
    static std::string reason(int error) {
        return error == ELOOP ? "it is a symbolic link" : std::string(std::strerror(error));
    }

    std::string name_;
    int fd_ = -1;
    bool made_ = false;
    struct stat held_ {};
};

// The names in the current folder that begin with PREFIX and are staged
// temporaries.
std::vector<std::string> temporariesOf(std::string_view prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(".");
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) == prefix && crv::platform::isStagedTemporaryName(name))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// A search killed between its two renames left RfiSrch1.tmp with its lines,
// a second name of that file (the mark: "RfiSrch1.tmp" followed by the
// suffix of RfiSrch2.tmp's temporary) and the temporary of RfiSrch2.tmp,
// complete. The temporary takes its name when it still begins with every
// byte RfiSrch2.tmp holds: then nothing of RfiSrch2.tmp is lost and the pair
// is in step again. Runs while RfiSrch1.tmp is locked: no live search is
// then between its renames.
void completeInterruptedAppend() {
    struct stat first {};
    if (::lstat(kFirst, &first) != 0) return;
    for (const std::string& mark : temporariesOf(std::string(kFirst) + ".tmp")) {
        struct stat m {};
        if (::lstat(mark.c_str(), &m) != 0 || !S_ISREG(m.st_mode) || !sameFile(m, first)) continue;
        const std::string pending = kSecond + mark.substr(kNameLength);
        const int fd = ::open(pending.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat p {};
        // Unlocked: its writer is gone.
        if (fd >= 0 && ::fstat(fd, &p) == 0 && S_ISREG(p.st_mode) && p.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const auto staged = crv::platform::readRegularFile(pending, kMaxBytes);
            const auto now = crv::platform::readRegularFile(kSecond, kMaxBytes);
            if (staged && now && std::string_view(*staged).substr(0, now->size()) == *now)
                (void)std::rename(pending.c_str(), kSecond);
        }
        if (fd >= 0) ::close(fd);
        ::unlink(mark.c_str());
    }
}

// One file of the append: the lines the search found, the file's lock and
// its staged replacement.
struct Append {
    std::string name;
    std::string lines;
    TargetLock lock;
    crv::platform::OutputFile out;
};

bool fail(std::deque<Append>& appends, const std::string& message) {
    std::fprintf(stderr, "crv50: the search results were not kept: %s\n", message.c_str());
    for (auto& a : appends) {
        a.out.abandon();
        a.lock.release();
    }
    return false;
}

crv::platform::Expected<void> stage(Append& a, const std::function<void(int)>& stopPoint) {
    if (auto opened = a.out.open(a.name, crv::platform::WriteMode::Extend); !opened) return opened;
    // The first file is staged in two halves, with a stop point between
    // them. A failed write shows when the bytes are written out.
    const std::size_t half = a.name == kFirst ? a.lines.size() / 2 : 0;
    if (half > 0) {
        std::fwrite(a.lines.data(), 1, half, a.out.get());
        if (auto flushed = a.out.flush(); !flushed) return flushed;
        stopPoint(40);
    }
    std::fwrite(a.lines.data() + half, 1, a.lines.size() - half, a.out.get());
    return a.out.flush();
}

}  // namespace

bool appendSearchResults(const std::string& tempFolder, const std::function<void(int)>& stopPoint) {
    std::deque<Append> appends;
    for (const char* name : {kFirst, kSecond}) {
        auto lines = crv::platform::readRegularFile(tempFolder + name, kMaxBytes);
        if (!lines) {
            if (!crv::platform::isRegularFile(tempFolder + name)) continue;  // none written
            return fail(appends, lines.error());
        }
        appends.emplace_back();
        appends.back().name = name;
        appends.back().lines = std::move(*lines);
    }
    if (appends.empty()) return true;
    // Both refused before either is touched.
    for (auto& a : appends)
        if (auto ok = crv::platform::checkWritableTarget(a.name, crv::platform::WriteMode::Append); !ok)
            return fail(appends, ok.error());

    stopPoint(0);
    for (auto& a : appends)
        if (auto locked = a.lock.lock(a.name); !locked) return fail(appends, locked.error());
    if (appends.front().name == kFirst) {
        completeInterruptedAppend();
        // What searches killed before their renames left.
        crv::platform::removeStrayTemporaries("", std::string(kFirst) + ".tmp");
        crv::platform::removeStrayTemporaries("", std::string(kSecond) + ".tmp");
    }
    for (auto& a : appends)
        if (auto staged = stage(a, stopPoint); !staged) return fail(appends, staged.error());
    stopPoint(60);

    Append& first = appends.front();
    const bool pair = appends.size() == 2;
    // The mark of the pair: a second name of the first file's temporary,
    // which stays that file once it is renamed, made after both files are
    // staged and removed after both renames.
    std::string mark;
    if (pair) {
        mark = std::string(kFirst) + appends[1].out.temporaryPath().substr(kNameLength);
        if (::link(first.out.temporaryPath().c_str(), mark.c_str()) != 0) mark.clear();
    }
    // The first file stays locked until the second has its name too: a
    // search waiting for RfiSrch1.tmp finds the pair whole.
    const int holdFirst = ::dup(::fileno(first.out.get()));
    auto done = [&](bool ok) {
        if (!mark.empty()) ::unlink(mark.c_str());
        if (holdFirst >= 0) ::close(holdFirst);
        return ok;
    };
    if (auto renamed = first.out.close(); !renamed) return done(fail(appends, renamed.error()));
    stopPoint(80);
    if (pair) {
        if (auto renamed = appends[1].out.close(); !renamed) {
            // The first file goes back as it was, so that the files stay a pair.
            if (auto back = first.lock.putBack(); !back)
                std::fprintf(stderr, "crv50: %s holds this search's lines and %s does not: %s\n", kFirst, kSecond,
                             back.error().c_str());
            return done(fail(appends, renamed.error()));
        }
    }
    done(true);
    stopPoint(100);
    return true;
}

}  // namespace crv::driver
