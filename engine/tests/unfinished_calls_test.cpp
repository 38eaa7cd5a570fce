// An evaluation call that does not finish, cancelled at any of its progress
// calls or failing at any of its writes, leaves the run folder as the steps
// before it left it: none of the files it wrote stays, finished or not
// (plots, pattern plots, debugging files, a report it extended), and its
// lists are gone from the temporary folder. A cancelled call deletes the
// report too (Evaluate also the receiver-point file), so that a cancelled run
// leaves no report. What stays is byte for byte what was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crv/platform/temp_folder.h"
#include "crv50.h"
#include "sample_fixture.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using crv::test::readBytes;
using crv::test::ScopedEnv;
using crv::test::writeBytes;

struct FileState {
    std::string bytes;
    fs::file_time_type time;
};
using FolderState = std::map<std::string, FileState>;

FolderState stateOf(const std::string& folder) {
    FolderState files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = {readBytes(e.path()), fs::last_write_time(e.path())};
    return files;
}

// Puts the folder back as it was, times included (the intermodulation
// exports use the coarse grid only when it is not older than the receiver
// points).
void restore(const std::string& folder, const FolderState& state) {
    const FolderState now = stateOf(folder);
    for (const auto& [name, file] : now)
        if (!state.contains(name)) fs::remove(folder + name);
    for (const auto& [name, file] : state) {
        const auto it = now.find(name);
        if (it == now.end() || it->second.bytes != file.bytes) writeBytes(folder + name, file.bytes);
        fs::last_write_time(folder + name, file.time);
    }
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

int gCalls = 0, gCancelAt = 0;  // 0: never
// As the programs answer: once Cancel is pressed, every later call says so.
void countAndCancel(std::int32_t, std::int16_t* cancel) {
    ++gCalls;
    *cancel = gCancelAt > 0 && gCalls >= gCancelAt ? 1 : 0;
}

struct Step {
    const char* name;
    std::function<std::int16_t(const std::string& run)> call;
    // What a cancelled call deletes by design, of what the earlier steps left.
    std::set<std::string> cancelDeletes;
};

std::int16_t callEvaluate(const std::string& run) {
    std::int16_t status = -1, cases = -1;
    Evaluate(run.c_str(), countAndCancel, &status, &cases);
    return status;
}
std::int16_t callB1(decltype(&B1_2Sig) b1, const std::string& run) {
    std::int16_t status = -1, cases = -1;
    std::int32_t combinations = -1;
    b1(run.c_str(), countAndCancel, &status, &cases, &combinations);
    return status;
}
std::int16_t callGround(const std::string& run) {
    std::int16_t status = -1, cases = -1;
    GrndCOM(run.c_str(), countAndCancel, &status, &cases);
    return status;
}

const std::vector<Step>& steps() {
    static const std::vector<Step> all{
        {"Evaluate", callEvaluate, {"Rfi.txt", "Rcvr_Loc.plx"}},
        {"B1_2Sig", [](const std::string& run) { return callB1(&B1_2Sig, run); }, {"Rfi.txt"}},
        {"B1_3Sig", [](const std::string& run) { return callB1(&B1_3Sig, run); }, {"Rfi.txt"}},
        {"GrndCOM", callGround, {"Rfi.txt"}},
    };
    return all;
}

// The ground check extends the earlier exports' debugging files: one it had
// extended goes with the report it extended.
const std::set<std::string> kDebugFiles{"A2B2.dbg", "B1_2Sig.dbg", "B1_3Sig.dbg"};

// After a call that did not finish: every file there was there before, with
// the same bytes; a file gone is one the call may delete (and a cancelled
// call did delete what it must).
void expectAsBefore(const FolderState& before, const FolderState& after, const Step& step, bool cancelled) {
    for (const auto& [name, file] : after) {
        const auto it = before.find(name);
        if (it == before.end()) {
            ADD_FAILURE() << name << " was left by the call";
            continue;
        }
        EXPECT_TRUE(it->second.bytes == file.bytes) << name << " was changed by the call";
        if (cancelled) {
            EXPECT_FALSE(step.cancelDeletes.contains(name)) << name << " was kept";
        }
    }
    for (const auto& [name, file] : before) {
        if (after.contains(name)) continue;
        const bool mayGo =
            step.cancelDeletes.contains(name) || (step.name == std::string("GrndCOM") && kDebugFiles.contains(name));
        EXPECT_TRUE(mayGo) << name << " of an earlier step was deleted";
    }
}

// The progress calls to cancel at: every one of a short call; of a long one
// the first and last few and some spread between them.
std::set<int> cancelPoints(int calls) {
    std::set<int> points;
    for (int n = 1; n <= calls; ++n)
        if (calls <= 24 || n <= 3 || n > calls - 3) points.insert(n);
    for (int k = 1; k < 18 && calls > 24; ++k) points.insert(calls * k / 18);
    return points;
}

// The case with its output style set to 3 (debugging), so that the debugging
// files are written too.
std::string withDebugging(std::string caseBytes) {
    const auto options = caseBytes.find("\r\n $$$$\r\n") + 9;
    caseBytes.replace(options + 16, 2, " 3");
    return caseBytes;
}

struct Variant {
    const char* sample;
    bool debugging;
    const char* threads;             // nullptr: the machine's cores
    const char* onlyStep = nullptr;  // the steps before it just run
};

class UnfinishedCalls : public crv::test::SampleWorkspace, public ::testing::WithParamInterface<Variant> {};

// Each step of a whole run, cancelled at each of its progress calls in turn
// and failing at each of its writes in turn (a file size limit just below
// the size of each file it writes, and one that refuses the first byte).
TEST_P(UnfinishedCalls, LeaveTheFolderAsTheStepsBeforeLeftIt) {
    const Variant v = GetParam();
    std::optional<ScopedEnv> threads;
    if (v.threads) threads.emplace("CRV_THREADS", v.threads);
    const std::string caseBytes = sampleCase(v.sample);
    const std::string run = runFolder(std::string("unfinished-") + v.sample + (v.debugging ? "-debug" : ""),
                                      v.debugging ? withDebugging(caseBytes) : caseBytes);
    const auto temp = crv::platform::privateTempFolder();
    ASSERT_TRUE(temp.has_value());
    {
        std::int16_t status = -1;
        std::int32_t points = 0;
        Grid(run.c_str(), nullptr, &status, &points);
        ASSERT_EQ(status, 0);
    }
    const bool groundCom = std::string(v.sample) == "COM";
    for (const Step& step : steps()) {
        if (std::string(step.name) == "GrndCOM" && !groundCom) continue;
        SCOPED_TRACE(step.name);
        if (v.onlyStep && std::string(v.onlyStep) != step.name) {
            gCancelAt = 0;
            ASSERT_EQ(step.call(run), 0);
            continue;
        }
        const FolderState before = stateOf(run);

        // The whole call: how many progress calls it makes, and the sizes of
        // the files it writes.
        gCalls = 0;
        gCancelAt = 0;
        ASSERT_EQ(step.call(run), 0);
        const int calls = gCalls;
        ASSERT_GE(calls, 1);
        const FolderState whole = stateOf(run);
        std::set<std::uintmax_t> limits{0};
        for (const auto& [name, file] : whole) {
            const auto it = before.find(name);
            if (it == before.end() || it->second.bytes != file.bytes) limits.insert(file.bytes.size() - 1);
        }
        ASSERT_GE(limits.size(), 2u);

        for (const int n : cancelPoints(calls)) {
            SCOPED_TRACE("cancelled at call " + std::to_string(n) + " of " + std::to_string(calls));
            restore(run, before);
            gCalls = 0;
            gCancelAt = n;
            EXPECT_EQ(step.call(run), 1);
            EXPECT_EQ(gCalls, n);
            expectAsBefore(before, stateOf(run), step, true);
            EXPECT_TRUE(namesIn(*temp).empty()) << namesIn(*temp).front();
        }
        gCancelAt = 0;

        int failed = 0;
        for (const std::uintmax_t limit : limits) {
            SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
            restore(run, before);
            std::int16_t status = -1;
            crv::test::MessageCapture capture;
            {
                crv::test::ScopedFileSizeLimit full(limit);
                status = step.call(run);
            }
            if (status == 0) continue;  // nothing it writes reaches the limit
            ++failed;
            EXPECT_EQ(status, 2);
            EXPECT_EQ(capture.messages().size(), 1u);
            expectAsBefore(before, stateOf(run), step, false);
            EXPECT_TRUE(namesIn(*temp).empty()) << namesIn(*temp).front();
        }
        EXPECT_GE(failed, 2);

        restore(run, whole);  // the next step starts from the whole call's files
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, UnfinishedCalls,
                         ::testing::Values(Variant{"ILS", false, nullptr}, Variant{"ILS", false, "1"},
                                           Variant{"ILS", true, nullptr}, Variant{"VOR", false, nullptr},
                                           Variant{"COM", false, nullptr},
                                           // The ground check extends the debugging files of the others.
                                           Variant{"COM", true, nullptr, "GrndCOM"}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.sample) + (info.param.debugging ? "Debugging" : "") +
                                    (info.param.threads ? std::string("Threads") + info.param.threads : "");
                         });

}  // namespace
