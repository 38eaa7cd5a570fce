#include "run_support.h"

#include <sys/stat.h>

#include <cstdio>

#include "crv/common/file_descriptions.h"
#include "crv/common/file_system.h"
#include "crv/formats/case_file.h"
#include "crv/formats/facility_records.h"
#include "crv/formats/numbers.h"
#include "crv/platform/paths.h"
#include "crv50.h"

namespace crv::main::run::detail {

std::vector<std::string> readLines(const std::string& path) {
    auto lines = crv::platform::readTextLines(path);
    if (!lines) throw RunError("Cannot read " + path + ": " + lines.error());
    return std::move(*lines);
}

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {
    const auto [folder, name] = crv::platform::splitPath(target_);
    // What writers of this file, and of the search files this program
    // writes, left when their programs were killed: nobody else removes
    // those, and the output folder's clean-up rightly leaves them alone. A
    // file of the user's is never taken for one, whatever its name; a live
    // writer's temporary (locked, or in a folder a run holds) stays.
    const std::string own = name + ".tmp";
    crv::platform::removeStrayTemporariesWhere(folder, [&own](std::string_view temporary) {
        return temporary.substr(0, own.size()) == own || crv::common::isSearchFileName(temporary);
    });
    // Neither the target nor the temporary may be a link, FIFO, folder or
    // read-only file: refused here, naming it, before anything is written.
    if (auto opened = writer_.open(target_, crv::platform::WriteMode::Replace); !opened) throw RunError(opened.error());
}

StagedFile::~StagedFile() {
    if (!committed_) discard();
}

void StagedFile::writeLine(const std::string& line) { writer_.writeLine(line); }

void StagedFile::writeRaw(std::string_view bytes) { writer_.writeRaw(bytes); }

void StagedFile::close() {
    if (closed_) return;
    closed_ = true;
    // On the disk before any of the files a writer makes takes its name.
    if (auto done = writer_.flush(true); !done) throw RunError(done.error());
}

void StagedFile::commit() {
    close();
    if (auto ok = crv::platform::checkWritableTarget(target_); !ok) throw RunError(ok.error());
    if (auto done = writer_.close(); !done) throw RunError(done.error());
    committed_ = true;
}

void StagedFile::discard() {
    if (committed_) return;
    writer_.abandon();
    closed_ = true;
}

void IncompleteRecords::check(std::int16_t database, const std::string& path) {
    const auto end = crv::formats::readDatabaseEnd(path, crv::formats::databaseRecordLength(database));
    if (!end || end->partBytes == 0) return;
    const char* label = database == CRV_DB_FM ? "FCC" : database == CRV_DB_NAVAID ? "QVA" : "COM";
    if (!text_.empty()) text_ += std::string(2, kCR);
    text_ += std::string(" The ") + label + " database file " + kCR + " " + path + " " + kCR +
             " ends in an incomplete record (" + std::to_string(end->partBytes) + " bytes left over), " + kCR +
             " which was not searched. ";
}

void IncompleteRecords::warn(crv::common::MessagePresenter& messages) const {
    if (text_.empty()) return;
    crv::common::Message m;
    m.text = text_;
    m.title = "Warning";
    m.icon = crv::common::MessageIcon::Exclamation;
    messages.present(m);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void writeCaseCopy(const std::string& from, const crv::formats::CaseFile& file, const std::string& to) {
    if (sameFile(from, to)) throw RunError("A file cannot be copied onto itself: " + from);
    if (!file.lines) throw RunError(from + ": " + file.lines.error());
    auto copied = file.version == 2 ? crv::platform::writeFileAtomic(to, file.bytes)
                                    : crv::formats::writeCaseFile(to, *file.lines);
    if (!copied) throw RunError(copied.error());
}

void removeAnyCase(const std::string& folder, const std::string& name) {
    for (const auto& e : crv::common::FindEntries(folder, name))
        if (!e.isFolder && e.name != name) crv::platform::removeFile(folder + e.name);
}

ProgressSteps::ProgressSteps(crv::common::ProgressDisplay& display, std::int32_t maximum, std::int32_t start,
                             const bool& cancelRequested)
    : display_(display), cancelRequested_(cancelRequested), position_(start) {
    display_.MaxValue(maximum);
    step_ = static_cast<std::int32_t>(crv::formats::roundHalfEven(maximum / 20.0));
    if (step_ < 1) step_ = 1;
    next_ = step_;
}

bool ProgressSteps::advance() {
    ++position_;
    if (position_ >= next_) {
        display_.Value(position_);
        if (display_.Canceled() || cancelRequested_) return true;
        next_ += step_;
    }
    return false;
}

std::string printNumber(float value) { return (value < 0 ? "" : " ") + crv::formats::formatGeneral(value) + " "; }

std::string countText(long value) { return std::to_string(value); }

}  // namespace crv::main::run::detail
