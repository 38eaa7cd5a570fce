#include "crv/platform/settings_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "crv/testing/files.h"

using crv::platform::SettingsStore;

namespace {
// A settings file in a folder of the test's own (removed when the tests
// end) that does not exist yet.
std::string freshFile(const std::string& name) {
    return crv::testing::scratchFolder("settings-" + name) + "nested/5.0.ini";  // parent folders are made on write
}
}  // namespace

TEST(SettingsStore, MissingFileReadsDefaults) {
    SettingsStore store(freshFile("missing"));
    EXPECT_FALSE(store.get("Paths", "Data Folder"));
    EXPECT_EQ(store.get("Paths", "Data Folder", "Data/"), "Data/");
    EXPECT_TRUE(store.values("Recent Files").empty());
}

TEST(SettingsStore, RoundTripKeepsNamesAndValuesExactly) {
    SettingsStore store(freshFile("roundtrip"));
    ASSERT_TRUE(store.set("Paths", "FCC Database", "/data/FM ALL.dat"));
    ASSERT_TRUE(store.set("General", "Model Type", "SCI"));
    ASSERT_TRUE(store.set("Plot Parameters", "Level Band 1", "  -90 = x "));  // '=' and blanks in a value
    ASSERT_TRUE(store.set("Paths", "FCC Database", "/other.dat"));            // replaced, not repeated

    SettingsStore again(store.path());
    EXPECT_EQ(again.get("Paths", "FCC Database"), "/other.dat");
    EXPECT_EQ(again.get("General", "Model Type"), "SCI");
    EXPECT_EQ(again.get("Plot Parameters", "Level Band 1"), "  -90 = x ");
    EXPECT_EQ(again.values("Paths").size(), 1u);
}

TEST(SettingsStore, ListsAndRefusals) {
    SettingsStore store(freshFile("lists"));
    ASSERT_TRUE(store.setMany("Recent Files", {{"File1", "/a.dat"}, {"File2", "/b.dat"}}));
    EXPECT_EQ(store.values("Recent Files").size(), 2u);

    EXPECT_FALSE(store.set("Paths", "Data Folder", "two\nlines"));
    EXPECT_FALSE(store.set("Paths", "a=b", "x"));
    EXPECT_FALSE(store.set("Paths", "", "x"));
    EXPECT_FALSE(store.get("Paths", "Data Folder"));
}

TEST(SettingsStore, WritesLeaveNoTemporaryFilesBehind) {
    SettingsStore store(freshFile("atomic"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.set("General", "Count", std::to_string(i)));
    const auto folder = std::filesystem::path(store.path()).parent_path();
    // The settings file, and the lock file its writers take turns on.
    std::set<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(folder)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"5.0.ini", "5.0.ini.lock"}));
    EXPECT_EQ(store.get("General", "Count"), "4");
}

TEST(SettingsStore, PathFromEnvironment) {
    ::setenv("CORVANE_SETTINGS", "/tmp/x/s.ini", 1);
    EXPECT_EQ(crv::platform::settingsFilePath(), "/tmp/x/s.ini");
    ::unsetenv("CORVANE_SETTINGS");
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(crv::platform::settingsFilePath(), "/cfg/QVA/Corvane/5.0.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(crv::platform::settingsFilePath(), "/home/u/.config/QVA/Corvane/5.0.ini");
}

// Only a missing file is an empty store. A settings file that is there but
// cannot be read (a folder in its place, a FIFO, a link to a device, a read
// error) is reported, and never replaced: a write would keep only the values
// being set and lose every other stored path and parameter.
TEST(SettingsStore, UnreadableFileIsReportedAndNeverWritten) {
    namespace fs = std::filesystem;
    const fs::path dir = crv::testing::scratchFolder("settings-unreadable");
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        {"zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        // Listed as a regular file, but reading it fails (EIO) as a damaged
        // disk would.
        {"readerror", [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / (std::string(c.name) + ".ini")).string();
        c.make(path);
        const auto before = fs::symlink_status(path).type();
        SettingsStore store(path);
        const auto checked = store.check();
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().find(path), std::string::npos) << checked.error();
        EXPECT_FALSE(store.get("Paths", "Data Folder"));  // returns, empty
        const auto written = store.set("General", "Model Type", "SCI");
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().find("is not written"), std::string::npos) << written.error();
        EXPECT_FALSE(store.setMany("Recent Files", {{"1", ""}}));
        EXPECT_FALSE(store.writable());
        EXPECT_EQ(fs::symlink_status(path).type(), before);
    }

    // A file that was unreadable once stays untouched for the rest of the
    // process, through any store object, even if it reads again later.
    const std::string path = (dir / "later.ini").string();
    fs::create_directory(path);
    EXPECT_FALSE(SettingsStore(path).check());
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << "[Paths]\nData Folder=/kept/\n";
    SettingsStore again(path);
    EXPECT_TRUE(again.check());
    EXPECT_EQ(again.get("Paths", "Data Folder"), "/kept/");
    EXPECT_FALSE(again.set("Paths", "Data Folder", "/new/"));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Paths]\nData Folder=/kept/\n");
}

namespace {
namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A link as another user would have made it; false where this process may
// not give a link away.
bool giveAway(const fs::path& link) { return ::lchown(link.c_str(), 65534, 65534) == 0 && ::geteuid() != 65534; }
}  // namespace

// Dotfile managers keep the settings file as a symbolic link into their own
// folder. A link the user owns is written through: the file it leads to is
// replaced (and keeps its permissions), the link stays the same link. Links
// that cannot be the user's own settings are refused, naming the file, and
// nothing is written anywhere.
TEST(SettingsStore, WritesThroughTheUsersOwnLink) {
    const fs::path parent = fs::temp_directory_path() / ("crv-settings-links-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        // Makes conf/5.0.ini and what it leads to; false skips the case.
        bool (*make)(const fs::path& dir);
        const char* target;   // the file written, relative to dir; "" when refused
        const char* refusal;  // in the message when refused
    } cases[] = {
        {"link to a file",
         [](const fs::path& d) {
             fs::create_symlink(d / "dot/5.0.ini", d / "conf/5.0.ini");
             return true;
         },
         "dot/5.0.ini", ""},
        {"relative link",
         [](const fs::path& d) {
             fs::create_symlink("../dot/5.0.ini", d / "conf/5.0.ini");
             return true;
         },
         "dot/5.0.ini", ""},
        {"chain of links",
         [](const fs::path& d) {
             fs::create_symlink("5.0.ini", d / "dot/current.ini");
             fs::create_symlink(d / "dot/current.ini", d / "conf/5.0.ini");
             return true;
         },
         "dot/5.0.ini", ""},
        {"link to a file not made yet",
         [](const fs::path& d) {
             fs::create_symlink(d / "dot/new.ini", d / "conf/5.0.ini");
             return true;
         },
         "dot/new.ini", ""},
        {"link into a folder that is not there",
         [](const fs::path& d) {
             fs::create_symlink(d / "gone/5.0.ini", d / "conf/5.0.ini");
             return true;
         },
         "", "in a folder that does not exist"},
        {"link of another user",
         [](const fs::path& d) {
             fs::create_symlink(d / "dot/5.0.ini", d / "conf/5.0.ini");
             return giveAway(d / "conf/5.0.ini");
         },
         "", "owned by another user"},
        {"chain through a link of another user",
         [](const fs::path& d) {
             fs::create_symlink("5.0.ini", d / "dot/current.ini");
             fs::create_symlink(d / "dot/current.ini", d / "conf/5.0.ini");
             return giveAway(d / "dot/current.ini");
         },
         "", "owned by another user"},
        {"link to a FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "dot/fifo").c_str(), 0600);
             fs::create_symlink(d / "dot/fifo", d / "conf/5.0.ini");
             return true;
         },
         "", "not a regular file"},
        {"link to a folder",
         [](const fs::path& d) {
             fs::create_symlink(d / "dot", d / "conf/5.0.ini");
             return true;
         },
         "", "it is a folder"},
        {"loop of links",
         [](const fs::path& d) {
             fs::create_symlink(d / "dot/b.ini", d / "dot/a.ini");
             fs::create_symlink(d / "dot/a.ini", d / "dot/b.ini");
             fs::create_symlink(d / "dot/a.ini", d / "conf/5.0.ini");
             return true;
         },
         "", "symbolic links"},
    };
    const std::string stored = "[Paths]\nData Folder=/kept/\n";
    fs::remove_all(parent);
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case: a settings file this process found
        // unreadable is never written again under that name.
        const fs::path dir = parent / std::to_string(++number);
        fs::create_directories(dir / "conf");
        fs::create_directories(dir / "dot");
        writeAll(dir / "dot/5.0.ini", stored);
        fs::permissions(dir / "dot/5.0.ini", fs::perms(0640));
        if (!c.make(dir)) {
            std::printf("skipped \"%s\": this user may not make a link of another user\n", c.name);
            continue;
        }
        const fs::path link = dir / "conf/5.0.ini";
        const fs::path linkTo = fs::read_symlink(link);
        SettingsStore store(link.string());
        const auto written = store.set("General", "Animation", "OFF");

        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), linkTo);  // the same link, untouched
        if (*c.target) {
            ASSERT_TRUE(written) << written.error();
            const fs::path target = dir / c.target;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(SettingsStore(target.string()).get("General", "Animation"), "OFF");
            if (fs::path(c.target).filename() == "5.0.ini") {
                EXPECT_EQ(store.get("Paths", "Data Folder"), "/kept/");
                EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
            }
            // Nothing beside the target but what was there and the file itself.
            for (auto& e : fs::directory_iterator(dir / "dot"))
                EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
            // A second write goes the same way.
            ASSERT_TRUE(store.set("General", "Default Output", "PLOTS"));
            EXPECT_EQ(SettingsStore(target.string()).get("General", "Default Output"), "PLOTS");
            EXPECT_EQ(fs::read_symlink(link), linkTo);
        } else {
            ASSERT_FALSE(written);
            EXPECT_NE(written.error().find(link.string()), std::string::npos) << written.error();
            EXPECT_NE(written.error().find(c.refusal), std::string::npos) << written.error();
            EXPECT_EQ(readAll(dir / "dot/5.0.ini"), stored);
            EXPECT_FALSE(fs::exists(dir / "gone"));
        }
    }
    fs::remove_all(parent);
}

// The lock its writers take turns on stands beside the settings file. One
// that is not a plain file is refused, naming it, without waiting; one that
// another program holds makes a write wait, and fail, naming it, when the
// holder does not let go; a holder that is killed lets go at once.
TEST(SettingsStore, LockFileBesideTheSettingsFile) {
    const fs::path dir = fs::temp_directory_path() / ("crv-settings-lock-" + std::to_string(::getpid()));
    const fs::path settings = dir / "5.0.ini";
    const fs::path lock = dir / "5.0.ini.lock";
    struct Case {
        const char* name;
        void (*make)(const fs::path& lock);
        const char* reason;
    } cases[] = {
        {"link", [](const fs::path& l) { fs::create_symlink(l.parent_path() / "elsewhere", l); }, "symbolic link"},
        {"FIFO", [](const fs::path& l) { ::mkfifo(l.c_str(), 0600); }, "FIFO"},
        {"folder", [](const fs::path& l) { fs::create_directory(l); }, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeAll(dir / "elsewhere", "mine\n");
        c.make(lock);
        const auto written = SettingsStore(settings.string()).set("General", "Animation", "OFF");
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().find(lock.string()), std::string::npos) << written.error();
        EXPECT_NE(written.error().find(c.reason), std::string::npos) << written.error();
        EXPECT_FALSE(fs::exists(settings));
        EXPECT_EQ(readAll(dir / "elsewhere"), "mine\n");
    }

    // A lock file made by a write is the user's alone.
    fs::remove_all(dir);
    ASSERT_TRUE(SettingsStore(settings.string()).set("General", "Animation", "OFF"));
    EXPECT_EQ(fs::status(lock).permissions(), fs::perms(0600));

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lock.c_str(), O_RDWR);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) (void)!::write(ready[1], "h", 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    SettingsStore store(settings.string());
    store.setLockWait(std::chrono::milliseconds(200));
    const auto waited = store.set("General", "Animation", "ON");
    ASSERT_FALSE(waited);
    EXPECT_NE(waited.error().find(settings.string()), std::string::npos) << waited.error();
    EXPECT_NE(waited.error().find(lock.string()), std::string::npos) << waited.error();
    EXPECT_EQ(store.get("General", "Animation"), "OFF");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(store.set("General", "Animation", "ON"));
    EXPECT_EQ(store.get("General", "Animation"), "ON");
    ::close(ready[0]);
    ::close(ready[1]);
    fs::remove_all(dir);
}

namespace {
// The results of `save` (each "" when it went through, else its message),
// made by a user who may not write in the settings file's folder: the folder
// is read-only, and a process running as root, whom permissions do not stop,
// saves from a child that has become nobody.
std::vector<std::string> savedWhereNoFileCanBeMade(const fs::path& dir,
                                                   const std::function<std::vector<std::string>()>& save) {
    if (::geteuid() != 0) {
        fs::permissions(dir, fs::perms(0555));
        auto results = save();
        fs::permissions(dir, fs::perms(0755));
        return results;
    }
    int out[2];
    if (::pipe(out) != 0) return {"no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string text;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0)
            for (const auto& r : save()) text += r + "\n";
        else
            text = "could not become nobody\n";
        (void)!::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    std::vector<std::string> results;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        results.push_back(text.substr(at, end - at));
    return results;
}
}  // namespace

// In a folder where no file can be made, a save that changes a value fails
// saying what could not be written and why: the settings file, whose
// temporary could not be created in that folder (it exists, so it is no file
// that "could not be created"). A save of what the file already holds goes
// through, and the file keeps every byte.
TEST(SettingsStore, AFolderWhereNoTemporaryCanBeMadeIsNamed) {
    const fs::path dir = fs::temp_directory_path() / ("crv-settings-nofolder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
    const fs::path settings = dir / "5.0.ini";
    const std::string stored = "[General]\nAnimation=ON\n";
    writeAll(settings, stored);
    writeAll(dir / "5.0.ini.lock", "");  // the lock file of an earlier save
    for (const fs::path& p : {settings, dir / "5.0.ini.lock"}) fs::permissions(p, fs::perms(0666));

    const auto results = savedWhereNoFileCanBeMade(dir, [&] {
        SettingsStore store(settings.string());
        const auto same = store.set("General", "Animation", "ON");
        const auto changed = store.set("General", "Animation", "OFF");
        return std::vector<std::string>{same ? "" : same.error(), changed ? "" : changed.error()};
    });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], "");
    EXPECT_EQ(results[1], "Could not write " + settings.string() +
                              ": the temporary file beside it could not be created in " + dir.string() + ": " +
                              std::strerror(EACCES));
    EXPECT_EQ(readAll(settings), stored);
    fs::remove_all(dir);
}

// While another program keeps the lock, a save of what the file already
// holds goes through at once, without the lock and without replacing the
// file; a save that has something to write waits and fails.
TEST(SettingsStore, WhatTheFileHoldsIsSavedWithoutTheLock) {
    const fs::path dir = fs::temp_directory_path() / ("crv-settings-held-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path settings = dir / "5.0.ini";
    writeAll(settings, "[General]\nAnimation=ON\nModel Type=SCI\n");
    const int held = ::open((settings.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // another open of the file: a holder of its own
    struct stat before {};
    ASSERT_EQ(::stat(settings.c_str(), &before), 0);
    using Write = SettingsStore::Write;
    const struct Case {
        const char* name;
        std::vector<Write> writes;
        bool goesThrough;
    } cases[] = {
        {"the value held", {{"Animation", "ON"}}, true},
        {"another value where one is held only if missing", {{"Model Type", "FLD", true}}, true},
        {"nothing", {}, true},
        {"a changed value", {{"Animation", "ON"}, {"Model Type", "FLD"}}, false},
        {"a missing value", {{"Default Output", "PLOTS", true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore store(settings.string());
        store.setLockWait(std::chrono::milliseconds(50));
        const auto written = store.update("General", c.writes);
        EXPECT_EQ(bool(written), c.goesThrough) << (written ? "" : written.error());
        if (!written) {
            EXPECT_NE(written.error().find("kept it locked"), std::string::npos) << written.error();
        }
    }
    struct stat after {};
    ASSERT_EQ(::stat(settings.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    ::close(held);
    fs::remove_all(dir);
}
