#pragma once
// The search result files of the current folder, "RfiSrch1.tmp" and
// "RfiSrch2.tmp", to which the driver's `search` appends the lines the engine
// wrote in the process's own temporary folder.
#include <functional>
#include <string>

namespace crv::driver {

// Appends what the search wrote under each name in `tempFolder` to the file
// of that name in the current folder, both files as one: the pair is locked
// while it grows (crv::engine::SearchFilesLock, the lock a sort of the files
// takes too; whatever a search killed between its renames left is finished
// first) and each file staged (a temporary beside it starting as a copy of
// it, then this search's lines), and only when both are staged do they take
// their names, one rename after the other. Whenever the process ends, each
// file holds its earlier lines or those and all of this search's, whole
// lines only. Killed between the two renames, a search leaves RfiSrch1.tmp
// with its lines and RfiSrch2.tmp without them, and a mark of that: the next
// writer of the pair completes RfiSrch2.tmp first. False, after a message on
// standard error and with both files as they were, when the lines could not
// be kept. `stopPoint(percent)` is called at the append's stop points: 0
// before the files are locked, 40 with half of RfiSrch1.tmp's lines staged,
// 60 with both files staged, 80 between the renames, 100 after them.
bool appendSearchResults(const std::string& tempFolder, const std::function<void(int)>& stopPoint);

}  // namespace crv::driver
