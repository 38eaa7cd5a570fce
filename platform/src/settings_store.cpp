#include "crv/platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "crv/platform/numbers.h"
#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"
#include "file_kind.h"

namespace crv::platform {

namespace {

struct Section {
    std::string name;
    SettingValues values;
};
using Document = std::vector<Section>;

// The settings file holds a few dozen short lines; anything near this size
// is not one.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// Settings files this process could not read. Writing one of them would
// replace every value the user stored with the few being set, so none of them
// is written again while the process runs, even through another store object.
struct Unreadable {
    std::mutex mutex;
    std::set<std::string> paths;
};
Unreadable& unreadable() {
    static Unreadable* u = new Unreadable;  // never freed: used until the very end
    return *u;
}
void markUnreadable(const std::string& path) {
    std::lock_guard lock(unreadable().mutex);
    unreadable().paths.insert(path);
}
bool isMarkedUnreadable(const std::string& path) {
    std::lock_guard lock(unreadable().mutex);
    return unreadable().paths.count(path) != 0;
}

// Only a file that is not there is an empty store; a folder, a device, a
// file we may not read or a read error is a failure, never "no settings",
// and the settings file `settings` (PATH itself, or the link that leads to
// it) is never written again.
Expected<Document> load(const std::string& path, const std::string& settings) {
    Document doc;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return doc;
    auto bytes = readRegularFile(path, kMaxSettingsBytes);
    if (!bytes) {
        markUnreadable(settings);
        return makeError(bytes.error());
    }
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes->size()) {
        std::size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        std::string line = bytes->substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    for (const auto& raw : lines) {
        std::string_view line = raw;
        if (!line.empty() && line.front() == '[' && trimRight(line).back() == ']') {
            line = trimRight(line);
            doc.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string_view::npos || doc.empty()) continue;
        // Names and values are raw: no trimming, so "FCC Database" and a value
        // with leading blanks come back exactly as written.
        doc.back().values.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
    return doc;
}

std::string render(const Document& doc) {
    std::string out;
    for (const auto& section : doc) {
        out += "[" + section.name + "]\n";
        for (const auto& [name, value] : section.values) out += name + "=" + value + "\n";
        out += "\n";
    }
    return out;
}

Section* findSection(Document& doc, std::string_view name) {
    for (auto& s : doc)
        if (s.name == name) return &s;
    return nullptr;
}

// Reads keep their promise of never failing: an unreadable file reads as
// empty here, and check() says why.
Document loadOrEmpty(const std::string& path) {
    auto doc = load(path, path);
    return doc ? std::move(*doc) : Document{};
}

Expected<void> refusedWrite(const std::string& path) {
    return makeError("The settings file " + path +
                     " could not be read, so it is not written: the settings stored in it are kept as they are.");
}

// The document to change before a write: the file the write replaces,
// TARGET, read under the lock. A file that cannot be read is never replaced.
Expected<Document> loadForWrite(const std::string& settings, const std::string& target) {
    if (isMarkedUnreadable(settings)) return makeError(refusedWrite(settings).error());
    auto doc = load(target, settings);
    if (!doc) return makeError(doc.error() + "\n" + refusedWrite(settings).error());
    return doc;
}

const std::string* findValue(Document& doc, std::string_view section, std::string_view name) {
    if (Section* s = findSection(doc, section))
        for (const auto& [n, v] : s->values)
            if (n == name) return &v;
    return nullptr;
}

// Whether the document already holds what the writes ask: each value as
// given, or, where it is written only when missing, any value of that name.
bool holdsAll(Document& doc, std::string_view section, const std::vector<SettingsStore::Write>& writes) {
    for (const auto& w : writes) {
        const std::string* found = findValue(doc, section, w.name);
        if (!found || (!w.onlyIfMissing && *found != w.value)) return false;
    }
    return true;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

Expected<void> checkName(std::string_view section, std::string_view name) {
    if (section.empty() || hasLineBreak(section) || section.find(']') != std::string_view::npos)
        return makeError("Invalid settings section name \"" + std::string(section) + "\"");
    if (name.empty() || hasLineBreak(name) || name.find('=') != std::string_view::npos || name.front() == '[')
        return makeError("Invalid settings value name \"" + std::string(name) + "\"");
    return {};
}

void makeParentFolders(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        ::mkdir(dir.c_str(), 0700);
    }
}

// Links are followed at most this deep, as the system follows them.
constexpr int kMaxLinks = 40;

// The file a write of the settings file PATH replaces. The settings file is
// the user's own, and dotfile managers keep it as a symbolic link into
// their folder: a link the user owns is followed (a chain of them too), and
// the file it leads to is the one replaced, so the link stays a link. A
// link someone else owns, one into a folder that is not there, or a loop is
// refused, naming the settings file. What stands at the end is checked by
// the writer (a folder or a FIFO is refused there; a missing file in an
// existing folder is created).
Expected<std::string> writeTarget(const std::string& path) {
    auto refuse = [&](const std::string& reason) { return makeError("Could not create " + path + ": " + reason); };
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return refuse(current == path ? std::strerror(errno) : current + ": " + std::strerror(errno));
            if (current == path) return current;  // no file yet: made with its folders
            struct stat folder {};
            if (::stat(folderPathOf(current).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
                return refuse("it is a symbolic link to " + current + ", in a folder that does not exist");
            return current;
        }
        if (!S_ISLNK(st.st_mode)) return current;
        if (st.st_uid != ::geteuid())
            return refuse(current == path
                              ? "it is a symbolic link owned by another user"
                              : "it leads through the symbolic link " + current + ", owned by another user");
        if (links == kMaxLinks) return refuse("too many levels of symbolic links");
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), to.data(), to.size());
        if (n < 0 || static_cast<std::size_t>(n) >= to.size())
            return refuse(current + ": " + (n < 0 ? std::strerror(errno) : "the link changed while it was read"));
        to.resize(static_cast<std::size_t>(n));
        if (to.empty()) return refuse(current + ": an empty symbolic link");
        if (to.front() != '/' && current.find('/') != std::string::npos) to = folderPathOf(current) + "/" + to;
        current = to;
    }
}

// Held around a write's read, merge and replacement, so that programs
// saving the same settings file at one moment take turns and each re-reads
// what the one before wrote. The lock is on a file of its own beside the
// file a write replaces ("NAME.lock"; the settings file itself is replaced by
// every write, so a lock on it would not be shared). Beside the file, not
// beside the name it was reached by: a program given the user's link and
// one given the file it leads to take the same lock. The system releases it
// when its holder ends, however it ends.
class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // `file` is the file a write replaces, `settings` the name the user gave.
    Expected<void> take(const std::string& file, const std::string& settings, std::chrono::milliseconds wait) {
        const std::string lock = file + ".lock";
        auto refuse = [&](const std::string& reason) {
            return makeError("Could not lock the settings file " + settings + " for writing: " + lock + ": " + reason);
        };
        // Never through a link, never blocking on a FIFO; a file of this
        // name that is not a regular file is refused.
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            const int error = errno;
            const std::string kind = whatStandsAt(lock);
            return refuse(kind.empty() ? std::strerror(error) : kind);
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return refuse(std::strerror(errno));
        if (!S_ISREG(st.st_mode)) return refuse(whatStandsAt(lock));
        const auto until = std::chrono::steady_clock::now() + wait;
        auto pause = std::chrono::milliseconds(1);
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return {};
            if (errno == EINTR) continue;
            // A file system without locks: written as before, unlocked,
            // rather than never.
            if (errno == ENOLCK || errno == EOPNOTSUPP) return {};
            if (errno != EWOULDBLOCK) return refuse(std::strerror(errno));
            if (std::chrono::steady_clock::now() >= until) {
                const auto seconds = (wait.count() + 999) / 1000;
                return makeError("Could not write the settings file " + settings +
                                 ": another program kept it locked (" + lock + ") for " + std::to_string(seconds) +
                                 (seconds == 1 ? " second" : " seconds"));
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }

private:
    int fd_ = -1;
};

}  // namespace

std::string settingsFilePath() {
    if (const char* p = std::getenv("CORVANE_SETTINGS"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        base = x;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/QVA/Corvane/5.0.ini";
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

Expected<void> SettingsStore::check() const {
    auto doc = load(path_, path_);
    if (!doc) return makeError(doc.error());
    return {};
}

bool SettingsStore::writable() const { return !isMarkedUnreadable(path_); }

std::optional<std::string> SettingsStore::get(std::string_view section, std::string_view name) const {
    Document doc = loadOrEmpty(path_);
    if (const std::string* value = findValue(doc, section, name)) return *value;
    return std::nullopt;
}

std::string SettingsStore::get(std::string_view section, std::string_view name, std::string_view fallback) const {
    auto v = get(section, name);
    return v ? *v : std::string(fallback);
}

SettingValues SettingsStore::values(std::string_view section) const {
    Document doc = loadOrEmpty(path_);
    if (Section* s = findSection(doc, section)) return s->values;
    return {};
}

Expected<void> SettingsStore::set(std::string_view section, std::string_view name, std::string_view value) {
    return setMany(section, {{std::string(name), std::string(value)}});
}

Expected<void> SettingsStore::setMany(std::string_view section, const SettingValues& values) {
    std::vector<Write> writes;
    for (const auto& [name, value] : values) writes.push_back({name, value});
    return update(section, writes);
}

Expected<void> SettingsStore::update(std::string_view section, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        if (auto ok = checkName(section, w.name); !ok) return ok;
        if (hasLineBreak(w.value)) return makeError("The setting \"" + w.name + "\" cannot hold a line break.");
    }
    if (isMarkedUnreadable(path_)) return refusedWrite(path_);
    const auto target = writeTarget(path_);
    if (!target) return makeError(target.error());
    // A file that already holds every value needs neither the lock nor a
    // write: saving what is already there succeeds in a folder that cannot
    // be written and while another program keeps the lock.
    auto current = loadForWrite(path_, *target);
    if (!current) return makeError(current.error());
    if (holdsAll(*current, section, writes)) return {};
    makeParentFolders(path_);
    WriteLock lock;
    if (auto locked = lock.take(*target, path_, lockWait_); !locked) return locked;
    auto loaded = loadForWrite(path_, *target);
    if (!loaded) return makeError(loaded.error());
    Document& doc = *loaded;
    Section* s = findSection(doc, section);
    if (!s) {
        doc.push_back({std::string(section), {}});
        s = &doc.back();
    }
    bool changed = false;
    for (const Write& w : writes) {
        bool found = false;
        for (auto& [n, v] : s->values)
            if (n == w.name) {
                if (!w.onlyIfMissing && v != w.value) {
                    v = w.value;
                    changed = true;
                }
                found = true;
                break;
            }
        if (!found) {
            s->values.emplace_back(w.name, w.value);
            changed = true;
        }
    }
    // A file that already holds every value is left as it is.
    if (!changed) return {};
    auto written = writeFileAtomic(*target, render(doc));
    if (!written && *target != path_)
        return makeError(written.error() + " (the settings file " + path_ + " is a link to it)");
    return written;
}

}  // namespace crv::platform
