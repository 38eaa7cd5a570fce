/*
 * Holds the report viewer's state apart from any window: a folder, the report names, the current
 * report and screen page, and the current report's text cut into pages. setList resets to report 1
 * without reading anything. LoadFile must follow it and every report move, because the move
 * methods only change indexes. Screen pages use the lines per page set beforehand, while
 * printedPageCount uses the fixed printed size. The caption and footer gain the unfinished-run
 * note when the folder holds the run mark, except for search reports.
 */
#include "crv/viewers/report_viewer_controller.h"

#include "crv/common/file_descriptions.h"
#include "crv/common/text_utils.h"
#include "crv/formats/run_mark.h"
#include "crv/viewers/report_files.h"

namespace crv::viewers {

// Auto print never asks and always prints. Otherwise the question is asked only for a list holding
// a '|', such as "Rfi.txt|long.txt".
ReportQuestions reportQuestions(const std::string& fileList, bool autoPrint) {
    if (autoPrint) return {false, true};
    return {fileList.find('|') != std::string::npos, false};
}

int printedPageCount(std::string_view text) {
    return crv::formats::ReportPages::paginate(text, crv::formats::kPrintedLinesPerPage).pageCount();
}

void ReportViewerController::setList(const std::string& folder, const std::string& fileList) {
    folder_ = folder;
    unfinishedRun_ = crv::formats::holdsRunMark(folder);
    files_ = crv::common::splitFileList(fileList);
    // Report numbers start at 1, and 0 means there is no report.
    current_ = files_.empty() ? 0 : 1;
    text_.clear();
    pages_ = crv::formats::ReportPages::paginate(text_, lines_);
    page_ = 1;
}

// The floor of 1 keeps pagination from ever receiving zero lines per page.
void ReportViewerController::setLinesPerPage(int lines) { lines_ = std::max(lines, 1); }

std::string ReportViewerController::currentName() const {
    return current_ >= 1 && current_ <= ReportCount() ? files_[current_ - 1] : std::string();
}

std::string ReportViewerController::currentPath() const { return folder_ + currentName(); }

std::optional<std::string> ReportViewerController::LoadFile() {
    page_ = 1;
    text_.clear();
    pages_ = crv::formats::ReportPages::paginate(text_, lines_);
    // The page state is emptied first, so a failed read leaves PageCount at 0, shown as "Page 1 of
    // 0".
    if (current_ < 1) return std::nullopt;
    auto text = readReport(currentPath());
    if (!text) return text.error();
    text_ = std::move(*text);
    pages_ = crv::formats::ReportPages::paginate(text_, lines_);
    return std::nullopt;
}

std::string ReportViewerController::caption() const {
    if (current_ < 1) return " CRV Report";
    return crv::formats::withUnfinishedNote(" CRV Report -- " + currentName(), unfinishedRun());
}

bool ReportViewerController::unfinishedRun() const {
    // Search report names never get the note, even in a marked folder.
    return unfinishedRun_ && current_ >= 1 && !crv::common::isSearchFileName(currentName());
}

std::string ReportViewerController::printFooter() const {
    return crv::formats::withUnfinishedNote(footerHeader(currentName()), unfinishedRun());
}

std::string ReportViewerController::pageText() const {
    return viewers::pageText(pages_.pageLines(text_, page_), lines_);
}

bool ReportViewerController::nextPage() {
    if (page_ >= PageCount()) return false;
    ++page_;
    return true;
}

bool ReportViewerController::prevPage() {
    if (page_ <= 1) return false;
    --page_;
    return true;
}

bool ReportViewerController::nextReport() {
    if (current_ >= ReportCount()) return false;
    ++current_;
    return true;
}

bool ReportViewerController::prevReport() {
    if (current_ <= 1) return false;
    --current_;
    return true;
}

void ReportViewerController::selectReport(int n) {
    if (n >= 1 && n <= ReportCount()) current_ = n;
}

ReportViewerController::KeyAction ReportViewerController::key(bool pageDown, bool shift, bool otherModifiers) {
    if (otherModifiers) return KeyAction::None;
    if (shift) {
        const bool moved = pageDown ? nextReport() : prevReport();
        return moved ? KeyAction::Report : KeyAction::Beep;
    }
    const bool moved = pageDown ? nextPage() : prevPage();
    return moved ? KeyAction::Page : KeyAction::Beep;
}

std::string ReportViewerController::saveAs(const std::string& target) const {
    return saveReportCopy(currentPath(), target);
}

void ReportViewerController::clear() {
    files_.clear();
    text_.clear();
    text_.shrink_to_fit();
    pages_ = crv::formats::ReportPages::paginate(text_, lines_);
    current_ = 0;
    page_ = 1;
}

}  // namespace crv::viewers
