#pragma once
// The pair of search result files "RfiSrch1.tmp" and "RfiSrch2.tmp" of one
// folder, as every process that rewrites them shares them: the driver's
// `search` appends to the pair of the current folder, and a sort (the
// driver's `sort`, the programs' sorts through the SortFile export) rewrites
// one file of it. Each takes the pair's lock first: a lock on each file,
// RfiSrch1.tmp's always taken before RfiSrch2.tmp's, so the first guards the
// pair, and a writer waiting for it finds both files whole and in step.
//
// A search killed between its two renames leaves RfiSrch1.tmp with its lines,
// RfiSrch2.tmp without them, its staged RfiSrch2.tmp ("RfiSrch2.tmp.tmp<pid>_<n>")
// and a mark: a second name of the new RfiSrch1.tmp with the same suffix
// ("RfiSrch1.tmp.tmp<pid>_<n>"). Whoever takes the pair's lock next renames
// the staged file first, when it still begins with all RfiSrch2.tmp holds,
// before anything else touches the pair; when it does not (RfiSrch2.tmp or
// RfiSrch1.tmp was rewritten meanwhile by a writer that took no lock) the
// lock is refused with a message naming the files and the staged lines stay
// where they are. The clean-up of stray temporaries leaves a marked set alone
// (crv/platform/output_file.h).
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "crv/formats/search_lines.h"
#include "crv/platform/expected.h"

namespace crv::engine {

using crv::formats::kFirstSearchFile;
using crv::formats::kSecondSearchFile;
// The most either file of the pair is read whole with.
inline constexpr std::size_t kSearchFileMaxBytes = std::size_t{1} << 30;

// The mark of an append whose RfiSrch2.tmp is staged as STAGEDSECOND
// ("RfiSrch2.tmp.tmp<pid>_<n>", without its folder): "RfiSrch1.tmp" with the
// same suffix. Both names are in the pair's folder.
std::string searchAppendMark(std::string_view stagedSecond);
// The staged RfiSrch2.tmp that the mark MARK (without its folder) stands for.
std::string stagedSecondOfMark(std::string_view mark);

// Whether NAME (without its folder) is one of the pair's names.
bool isSearchPairName(std::string_view name);

// One file of the pair, held locked. A file renamed over the one locked is
// no longer the one under the name: a writer that waited for the lock then
// locks the new one.
class SearchFileLock {
public:
    SearchFileLock() = default;
    SearchFileLock(const SearchFileLock&) = delete;
    SearchFileLock& operator=(const SearchFileLock&) = delete;
    ~SearchFileLock() { release(); }

    // Locks PATH, made empty when it is missing (and removed again at
    // release() when it is still so). `verb` begins the message of a
    // refusal: "Could not append to".
    crv::platform::Expected<void> lock(const std::string& path, const std::string& verb);
    // Puts back the file as it was when it was locked, after another was
    // renamed over it: removed again when the lock made it.
    crv::platform::Expected<void> putBack() const;
    // Unlocks; a file the lock made and nobody filled goes.
    void release();

private:
    std::string path_;
    int fd_ = -1;
    bool made_ = false;
    struct stat held_ {};
};

// Both files of a folder's pair, held locked.
class SearchFilesLock {
public:
    // Locks the pair of FOLDER ("" for the current folder, else ending in
    // "/"), finishes what a search killed between its renames left, and
    // removes the temporaries of writers that are gone. The error names the
    // file, beginning with `verb` where a file cannot be locked.
    crv::platform::Expected<void> lock(const std::string& folder, const std::string& verb);
    SearchFileLock& first() { return first_; }
    SearchFileLock& second() { return second_; }
    void release() {
        second_.release();
        first_.release();
    }

private:
    SearchFileLock first_, second_;
};

}  // namespace crv::engine
