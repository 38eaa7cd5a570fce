#pragma once
// The mark of a run that has not finished: a file of its own in the run
// folder, written before a run's first evaluation and removed only when the
// whole run has ended with success. A run that is killed, cancelled or fails
// leaves it, so every reader of the folder's results can say that they are
// not the whole run: each export leaves a report and plots that are whole in
// themselves, and a report cut after its A2/B2 section reads like a finished
// one.
//
// Its name is no result's: no result list (*.txt, *.plt, *.plx, *.ptx, *.emf,
// *.dbg) picks it up, the output clean-up removes it with the results it
// speaks of, and the next run's start writes it anew. Its text is one line a
// person reads: which case, and when the run started.
#include <ctime>
#include <string>

#include "crv/platform/expected.h"

namespace crv::formats {

inline constexpr const char* kRunMarkName = "Rfi.unfinished";
// What every reader adds to a result of a folder that holds the mark.
inline constexpr const char* kUnfinishedRunNote = "(unfinished run)";
// TEXT, followed by " (unfinished run)" when it is of such a result: a
// window's title, a printed page's footer.
inline std::string withUnfinishedNote(std::string text, bool unfinished) {
    if (unfinished) text += std::string(" ") + kUnfinishedRunNote;
    return text;
}

// The mark's one line (no line end): "This run did not finish: case NAME,
// started YYYY-MM-DD hh:mm:ss." in local time.
std::string runMarkText(const std::string& caseName, std::time_t started);

// Writes the mark into FOLDER (ending in "/") atomically, replacing any mark
// there. A run that cannot write it must not start: nothing would tell its
// results apart from a finished run's.
crv::platform::Expected<void> writeRunMark(const std::string& folder, const std::string& caseName, std::time_t started);

// Removes the mark; a folder without one is no error. A link or other entry
// under its name is removed itself, never what it points to.
crv::platform::Expected<void> removeRunMark(const std::string& folder);

// Whether FOLDER holds a mark: anything under its name counts, so a reader
// never passes an unfinished run off as finished.
bool holdsRunMark(const std::string& folder);

}  // namespace crv::formats
