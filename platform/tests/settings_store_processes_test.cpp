// Several programs saving one settings file at the same moment: both
// programs, the other edition, a second window of the same one. Each writer
// here is a process of its own, as they are in use.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crv/platform/settings_store.h"

namespace fs = std::filesystem;
using crv::platform::SettingsStore;

namespace {

fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("crv-settings-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

// One process per writer. All are forked first and wait on one pipe, so they
// start their writes together; with `order`, writer order[k] starts only
// when order[k - 1] has finished (and order[0] at the start). Returns how
// many writers failed; a failing writer prints why.
int runWriters(int writers, const std::function<bool(int)>& write, const std::vector<int>& order = {}) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return writers;
    // turn[k]: writer order[k] may start (k > 0).
    std::vector<std::array<int, 2>> turn(order.size());
    for (auto& t : turn)
        if (::pipe(t.data()) != 0) return writers;
    std::vector<pid_t> children;
    for (int i = 0; i < writers; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            (void)!::write(ready[1], "r", 1);
            char c;
            (void)!::read(go[0], &c, 1);  // end of file: the parent let every writer go at once
            const auto at = std::find(order.begin(), order.end(), i);
            const std::size_t k = static_cast<std::size_t>(at - order.begin());
            if (at != order.end() && k > 0) (void)!::read(turn[k][0], &c, 1);
            const bool ok = write(i);
            if (at != order.end() && k + 1 < order.size()) (void)!::write(turn[k + 1][1], "t", 1);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(ready[1]);
    ::close(go[0]);
    for (int i = 0; i < writers; ++i) {
        char c;
        (void)!::read(ready[0], &c, 1);
    }
    ::close(go[1]);
    ::close(ready[0]);
    int failed = 0;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    for (auto& t : turn) {
        ::close(t[0]);
        ::close(t[1]);
    }
    return failed;
}

std::string key(int writer) { return "Key " + std::to_string(writer); }
std::string round(int r) { return "r" + std::to_string(r); }

// A write as the savers make it: the writer's own change, and the values it
// knows of the others (here: those of the round before) only where the file
// holds none. With `sameKey` every writer also sets one shared value.
bool saverWrite(const std::string& path, int writer, int writers, int r, bool sameKey) {
    std::vector<SettingsStore::Write> writes;
    for (int j = 0; j < writers; ++j) writes.push_back({key(j), j == writer ? round(r) : round(r - 1), j != writer});
    if (sameKey) writes.push_back({"Same", "writer " + std::to_string(writer) + " " + round(r)});
    const auto written = SettingsStore(path).update("General", writes);
    if (!written) std::fprintf(stderr, "writer %d: %s\n", writer, written.error().c_str());
    return bool(written);
}

}  // namespace

// Two and three processes save at the same moment, each its own change
// (different keys) and also one value they all set (the same key): after
// every round the file holds every writer's change of that round, and the
// shared value is one of that round's writes.
TEST(SettingsStoreProcesses, WritersStartedTogetherKeepEveryChange) {
    constexpr int kRounds = 20;
    for (const int writers : {2, 3}) {
        for (const bool sameKey : {false, true}) {
            SCOPED_TRACE(std::to_string(writers) + " writers" + (sameKey ? ", also one shared key" : ""));
            const fs::path dir = freshFolder("race");
            const std::string path = (dir / "5.0.ini").string();
            int lostRounds = 0;
            for (int r = 1; r <= kRounds; ++r) {
                ASSERT_EQ(runWriters(writers, [&](int w) { return saverWrite(path, w, writers, r, sameKey); }), 0);
                const SettingsStore file(path);
                bool lost = false;
                for (int w = 0; w < writers; ++w) lost = lost || file.get("General", key(w)) != round(r);
                if (sameKey) {
                    const std::string same = file.get("General", "Same", "");
                    bool ofThisRound = false;
                    for (int w = 0; w < writers; ++w)
                        ofThisRound = ofThisRound || same == "writer " + std::to_string(w) + " " + round(r);
                    EXPECT_TRUE(ofThisRound) << same;
                }
                if (lost) ++lostRounds;
            }
            EXPECT_EQ(lostRounds, 0) << "rounds of " << kRounds << " that lost a writer's change";
            fs::remove_all(dir);
        }
    }
}

// The same writers one after the other, in every order: the last write of
// the shared value is the one the file keeps, and nobody's own change goes.
TEST(SettingsStoreProcesses, LastWriteWinsInEveryOrder) {
    for (const int writers : {2, 3}) {
        std::vector<int> order(static_cast<std::size_t>(writers));
        for (int i = 0; i < writers; ++i) order[static_cast<std::size_t>(i)] = i;
        const fs::path dir = freshFolder("order");
        const std::string path = (dir / "5.0.ini").string();
        int r = 0;
        do {
            ++r;
            std::string trace;
            for (int w : order) trace += std::to_string(w) + " ";
            SCOPED_TRACE("order " + trace);
            ASSERT_EQ(runWriters(
                          writers, [&](int w) { return saverWrite(path, w, writers, r, true); }, order),
                      0);
            const SettingsStore file(path);
            EXPECT_EQ(file.get("General", "Same"), "writer " + std::to_string(order.back()) + " " + round(r));
            for (int w = 0; w < writers; ++w) EXPECT_EQ(file.get("General", key(w)), round(r)) << key(w);
        } while (std::next_permutation(order.begin(), order.end()));
        fs::remove_all(dir);
    }
}

// The same file reached by different names at the same moment: the file
// itself, the user's link to it, a link to that link, all kept in a
// dotfile folder. They take turns as writers of one name do.
TEST(SettingsStoreProcesses, WritersThroughLinksAndTheFileTakeTurns) {
    constexpr int kRounds = 20;
    const fs::path dir = freshFolder("links");
    fs::create_directories(dir / "dotfiles");
    fs::create_directories(dir / "config");
    const fs::path file = dir / "dotfiles" / "5.0.ini";
    fs::create_symlink("../dotfiles/5.0.ini", dir / "config" / "5.0.ini");
    fs::create_symlink("5.0.ini", dir / "config" / "again.ini");
    const std::vector<std::string> names = {file.string(), (dir / "config" / "5.0.ini").string(),
                                            (dir / "config" / "again.ini").string()};
    int lostRounds = 0;
    for (int r = 1; r <= kRounds; ++r) {
        ASSERT_EQ(runWriters(3, [&](int w) { return saverWrite(names[static_cast<std::size_t>(w)], w, 3, r, false); }),
                  0);
        const SettingsStore store(file.string());
        bool lost = false;
        for (int w = 0; w < 3; ++w) lost = lost || store.get("General", key(w)) != round(r);
        if (lost) ++lostRounds;
    }
    EXPECT_EQ(lostRounds, 0) << "rounds of " << kRounds << " that lost a writer's change";
    EXPECT_TRUE(fs::is_symlink(dir / "config" / "5.0.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "config" / "again.ini"));
    fs::remove_all(dir);
}
