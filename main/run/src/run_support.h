#pragma once
// Small helpers of the run controller's procedures: line files, progress
// steps and the names of the files it writes.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "crv/common/messages.h"
#include "crv/common/progress_display.h"
#include "crv/formats/case_data_file.h"
#include "crv/platform/text_file.h"

namespace crv::main::run::detail {

// A failure the procedure reports through the unexpected-error box.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kCR = '\r';

// Every line of a text file (CR LF or LF); throws RunError when it cannot be read.
std::vector<std::string> readLines(const std::string& path);

// A text file written line by line (CR LF); throws RunError when it cannot be
// created or written. Until commit() it is the platform's staged temporary
// beside the target ("NAME.tmp<pid>_<n>", locked while it is written, so a
// second program writing the same file has its own, and what killed writers
// left in the folder is removed by the next writer there); discard (or destruction
// without commit) deletes it, so a cancelled writer never touches a file
// already under the target's name.
class StagedFile {
public:
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void writeLine(const std::string& line);
    void writeRaw(std::string_view bytes);
    // Writes everything out onto the disk and checks it; the file keeps its
    // temporary name until commit().
    void close();
    // Gives the file its target name (replacing what is there).
    void commit();
    void discard();
    const std::string& target() const { return target_; }
    // The temporary, complete once close() has returned.
    const std::string& stagedPath() const { return writer_.temporaryPath(); }

private:
    std::string target_;
    crv::platform::TextWriter writer_;
    bool closed_ = false;
    bool committed_ = false;
};

// The databases of a search that end in an incomplete record: each was
// searched as far as its whole records go, and the facility in the bytes
// left over was not. Noted after each search that ended well, shown in one
// "Warning" box once the search's database calls are done.
class IncompleteRecords {
public:
    // Notes the database (CRV_DB_FM, CRV_DB_NAVAID, CRV_DB_COM) at `path`
    // when it ends in an incomplete record; a file that cannot be read is
    // the engine's to report.
    void check(std::int16_t database, const std::string& path);
    // The one box for all the databases noted; none when there are none.
    void warn(crv::common::MessagePresenter& messages) const;

private:
    std::string text_;
};

// True when both paths name the same existing file.
bool sameFile(const std::string& a, const std::string& b);

// Writes the run copy TO of the case file FROM as it was read (FILE), in the
// current layout: its bytes when it was in that layout, else the lines its
// upgrade wrote back. The copy is not a second reading of FROM, which could
// hold another case by now than the one the run's steps were chosen by.
// Through a temporary file, replacing the target; refuses a copy onto
// itself. Throws RunError.
void writeCaseCopy(const std::string& from, const crv::formats::CaseFile& file, const std::string& to);

// Removes every file of `folder` spelled like `name` without regard to letter
// case, so the file written next has the one canonical spelling.
void removeAnyCase(const std::string& folder, const std::string& name);

// The progress of a writer: the bar's maximum, a step of about a twentieth
// of it, and the check for Cancel at each step.
class ProgressSteps {
public:
    ProgressSteps(crv::common::ProgressDisplay& display, std::int32_t maximum, std::int32_t start,
                  const bool& cancelRequested);
    // One unit of work; true when the user asked to cancel.
    bool advance();
    void skip(std::int32_t units) { position_ += units; }

private:
    crv::common::ProgressDisplay& display_;
    const bool& cancelRequested_;
    std::int32_t step_;
    std::int32_t position_;
    std::int32_t next_;
};

// A number as a print statement writes it: a blank for the sign, the value in
// its shortest form and one blank (30 gives " 30 ").
std::string printNumber(float value);

// The decimal text of a count ("One ..." texts are the caller's).
std::string countText(long value);

}  // namespace crv::main::run::detail
