#pragma once
// A whole simulation run in its folder, as the driver's `run` and the
// programs' RunSimulation both take it: what happens to the folder around
// the steps, so the two never differ in it. The steps themselves (the engine
// calls, their progress and their texts) stay with each caller.
//
//   1. The folder is looked over: it must be listable, and every entry under
//      a result's name (crv/formats/result_names.h) must be a file the run
//      may remove. Otherwise the run does not start, and nothing changed.
//   2. The run mark "Rfi.unfinished" is written (crv/formats/run_mark.h).
//   3. The earlier results go: the run's own result names only, whatever
//      else the folder holds stays (files of the user's, search files,
//      sub-folders).
//   4. The caller puts the case copy "Rfi.plt" in place, when it makes one.
//   5. Each step runs, after the case copy was found as the run began: a
//      copy replaced or changed meanwhile (by another program, an editor, a
//      `mv`) would mix two cases in one set of results, so the run fails.
//      A copy that is a link is watched through it: where it points, and
//      the file it leads to, which is what the steps read. The copy is
//      looked at once more after the last step.
//   6. The mark goes.
// A run that does not get to the end keeps its mark. The caller holds the
// folder's FolderLock for the whole sequence. An exception from a step or
// from placing the case leaves the sequence there, the mark kept.
#include <functional>
#include <string>
#include <vector>

namespace crv::binding {

// How a step ended: the run goes on, or stops here (cancelled, failed, no
// grid points; the step has said why, or has nothing to say).
enum class StepEnd { Next, Stop };

struct RunEnd {
    enum class Kind {
        Finished,    // every step ran, the mark is gone
        Stopped,     // a step stopped the run; the mark stays
        NotStarted,  // the folder was left as it was; `message` says why
        Failed,      // the run began and cannot go on; the mark stays; `message` says why
    };
    Kind kind = Kind::Finished;
    std::string message;  // a sentence naming the file or folder
};

struct RunPlan {
    std::string folder;    // ends in "/"
    std::string caseName;  // what the mark names
    // Puts the case copy into the folder (the programs copy the case file);
    // none where the copy is already there (the driver).
    std::function<void()> placeCase;
    std::vector<std::function<StepEnd()>> steps;
};

RunEnd runInFolder(const RunPlan& plan);

// What the clean-up of step 3 would remove from FOLDER (ending in "/"): the
// paths of the entries under a result's name, sorted. The message when the
// folder cannot be listed or one of them cannot be removed (a link, FIFO,
// folder, device or read-only file stands there); nothing is removed here.
struct EarlierResults {
    std::vector<std::string> paths;
    std::string refusal;  // "" when every one may go
};
EarlierResults findEarlierResults(const std::string& folder);

}  // namespace crv::binding
