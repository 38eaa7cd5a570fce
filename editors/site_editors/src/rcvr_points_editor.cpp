/*
 * Edits a table of kRows receiver points, each a pair of position values plus an elevation in
 * feet, where format_ decides whether the pair is a range and bearing (format 0) or a latitude and
 * longitude written with format_ decimals. The points are kept as numbers in points_, and cells_
 * holds their texts: ShowData rebuilds the texts from the numbers, and commitCell turns one
 * checked text back into a number. invalid_ marks rows whose values fail pointValueValid under the
 * current format, and while any row is marked SaveDataAs refuses. Open and Import replace the
 * marks with those of the read, changeFormat recomputes them, and markedByFormat_ records which of
 * these set them, so the refusal message can name the cause.
 */
#include "crv/editors/rcvr_points_editor.h"

#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/formats/site_files.h"
#include "crv/formats/user_data_file.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"
#include "editor_steps.h"
#include "text_field.h"

namespace crv::editors {

using crv::formats::firstPointAfterEnd;
using crv::formats::kRcvrPointsFile;
using crv::formats::listLength;
using crv::formats::pointValueValid;
using crv::formats::RcvrPoint;
using crv::formats::RcvrPoints;
using crv::formats::RcvrPointsFileRead;
using crv::formats::RcvrPointsRead;
using crv::formats::ReadPoints;
using crv::formats::readRcvrPointsFile;
using crv::formats::textLines;
using crv::formats::writeRcvrPointsFile;

using common::kCR;
using common::MessageAnswer;
using common::MessageButtons;
using common::MessageIcon;

namespace {

// Maps a 1-based column to the point field it edits; any column other than 1 or 2 yields the
// elevation, so callers pass only 1 to 3.
double& valueOf(RcvrPoint& p, int column) { return column == 1 ? p.first : column == 2 ? p.second : p.elevationFt; }

}  // namespace

RcvrPointsEditor::RcvrPointsEditor(SiteEditorHost& host) : SiteFileEditor(host) {
    ClearData();
    ShowData();
}

// Header text for a 1-based column; the two position headings follow format_, while the elevation
// heading does not.
std::string RcvrPointsEditor::heading(int column) const {
    if (column == 3) return "Elev (ft)";
    if (format_ == 0) return column == 1 ? "    Range    " : "   Bearing   ";
    return column == 1 ? "      Latitude     " : "      Longitude     ";
}

// Builds the check a typed cell must pass. The elevation is always a whole number from -999 to
// 99999. In format 0 the range takes three decimals up to 99.999, and the bearing takes one
// decimal within ±180. In any other format the cell is a latitude/longitude field: its min holds
// the same 1 or 2 that formatValue passes to FormatLatLon for that column, its ceiling is 90 or
// 180, and its decimals are format_.
common::FieldCheck RcvrPointsEditor::columnRecord(int column) const {
    common::FieldCheck r;
    if (column == 3) {
        r.kind = common::kFieldInteger;
        r.width = 5;
        r.min = -999;
        r.max = 99999;
    } else if (format_ == 0) {
        r.kind = common::kFieldReal;
        r.width = 6;  // a bearing of -179.5 needs six columns
        r.decimals = column == 1 ? 3 : 1;
        r.min = column == 1 ? 0.0f : -180.0f;
        r.max = column == 1 ? 99.999f : 180.0f;
    } else {
        r.kind = common::kFieldLatLon;
        r.min = column == 1 ? 1 : 2;
        r.max = column == 1 ? 90 : 180;
        r.width = column == 1 ? 13 : 14;
        r.decimals = static_cast<std::int16_t>(format_);
    }
    return r;
}

// Cells are stored row by row, three to a row, with 1-based columns: row 2, column 3 is cells_[2 *
// 3 + 2], which is cells_[8].
const std::string& RcvrPointsEditor::cellText(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(column - 1)];
}

// Gives the text for one value. `invalid` is the whole row's mark, but only a value that itself
// fails the range check is written at full length instead of at the column's width.
std::string RcvrPointsEditor::formatValue(double v, int column, bool invalid) const {
    const common::FieldCheck r = columnRecord(column);
    if (r.kind == common::kFieldLatLon) return crv::formats::FormatLatLon(v, column == 1 ? 1 : 2, format_);
    // A value from a file the cell cannot hold is shown whole, never cut.
    if (invalid && !pointValueValid(v, column, format_)) return crv::formats::formatDecimal(v, r.decimals);
    return crv::formats::FormatField(v, r.width, r.decimals);
}

// Resets the list to kRows zero points with no marks and no unsaved change. format_ is left as it
// is, and the cells are rebuilt only by a following ShowData.
void RcvrPointsEditor::ClearData() {
    fileTitle_ = "untitled";
    markedByFormat_ = false;
    descriptionText_.clear();
    points_.assign(kRows, RcvrPoint{});
    invalid_.assign(kRows, false);
    changed_ = false;
}

// Rebuilds every cell text from points_ and invalid_, which drops any text still being typed.
void RcvrPointsEditor::ShowData() {
    typing_ = false;
    cells_.assign(static_cast<std::size_t>(kRows) * 3, std::string());
    for (int r = 0; r < kRows; ++r) {
        RcvrPoint& p = points_[static_cast<std::size_t>(r)];
        for (int c = 1; c <= 3; ++c)
            cells_[static_cast<std::size_t>(r) * 3 + static_cast<std::size_t>(c - 1)] =
                formatValue(valueOf(p, c), c, invalid_[static_cast<std::size_t>(r)]);
    }
}

void RcvrPointsEditor::ReadGrid() {
    // Every commit keeps the points as numbers, so a change of format or
    // notation shows the same positions without rounding them through texts.
    descriptionText_ = crv::platform::trimmedBlanks(descriptionText_);
}

// Checks one typed cell and, if it passes, stores both its text and its number; on failure nothing
// is stored, and the check has already shown its message. In any format but 0, position columns
// are parsed as latitude/longitude, and everything else goes through Val. The row's mark is then
// recomputed from all three values, so fixing one of two bad values in a row leaves it marked.
bool RcvrPointsEditor::commitCell(int row, int column, std::string& text, const std::string& beforeRef) {
    const std::string before = beforeRef;  // the caller may pass the cell's own text
    if (!detail::checkText(text, columnRecord(column), host_.presenter())) return false;
    if (text != before) changed_ = true;
    cells_[static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(column - 1)] = text;
    // A row read out of range is corrected once all its values fit.
    RcvrPoint p = points_[static_cast<std::size_t>(row)];
    // An unchanged text keeps the value it shows (which may hold more decimals).
    if (text != before)
        valueOf(p, column) = column < 3 && format_ != 0 ? crv::formats::ParseLatLon(text) : crv::formats::Val(text);
    points_[static_cast<std::size_t>(row)] = p;
    invalid_[static_cast<std::size_t>(row)] =
        !(pointValueValid(p.first, 1, format_) && pointValueValid(p.second, 2, format_) &&
          pointValueValid(p.elevationFt, 3, format_));
    typing_ = false;
    return true;
}

bool RcvrPointsEditor::SaveDataAs() {
    // Marked rows block saving, and the message names either a format change or a file read as
    // their source.
    if (anyInvalid()) {
        detail::sayMarkedValuesRemain(host_.presenter(),
                                      markedByFormat_ ? detail::MarkedBy::FormatChange : detail::MarkedBy::FileRead);
        return false;
    }
    ReadGrid();
    // A filled row after the first empty one would be lost, because the list ends at that gap.
    // With rows 0 and 2 filled and row 1 empty, the question names row 2 as empty and row 3 as the
    // first one not saved.
    if (const int after = firstPointAfterEnd(points_); after >= 0) {
        const std::string text = " Row " + std::to_string(listLength(points_) + 1) +
                                 " is empty, so the list ends there: row " + std::to_string(after + 1) +
                                 " and the rows after it will not be saved. " + kCR + " Save anyway? ";
        if (say(text, "Save", MessageIcon::Exclamation, MessageButtons::YesNo) != MessageAnswer::Yes) return false;
    }
    SaveAs save;
    save.reminder = "the receiver points data file must be " + std::string(1, kCR) + "named " + kRcvrPointsFile;
    save.reminderIcon = MessageIcon::Information;
    save.filter = "Receiver Points (*.pts)|*.pts|All Files (*.*)|*.*";
    save.defaultExtension = ".pts";
    save.modelFile = kRcvrPointsFile;
    // The writer runs only after the reminder and the save dialog have been answered. The
    // description is padded or cut to 25 characters, and points_ is passed whole, including any
    // rows after a gap.
    return saveThroughDialog(save, [this] {
        RcvrPoints file;
        file.format = format_;
        file.description = crv::formats::leftSet(descriptionText_, 25);
        file.points = points_;
        return writeRcvrPointsFile(file);
    });
}

// Loads a read result into the table as unchanged data, with the rows beyond the read points left
// zero and unmarked. read.invalid is indexed alongside read.points, so it must be at least as
// long. Each problem sentence ends with kCR, and sayReadProblems strips the last one before
// showing them all together.
void RcvrPointsEditor::takeRead(const RcvrPointsRead& read, const std::string& path, const std::string& title) {
    // The read list replaces the whole previous list.
    markedByFormat_ = false;
    points_.assign(kRows, RcvrPoint{});
    invalid_.assign(kRows, false);
    for (std::size_t i = 0; i < read.points.size() && i < points_.size(); ++i) {
        points_[i] = read.points[i];
        invalid_[i] = read.invalid[i];
    }
    changed_ = false;
    ShowData();
    std::string problems;
    if (read.badCount > 0)
        problems += " " + std::to_string(read.badCount) + (read.badCount == 1 ? " point of " : " points of ") + path +
                    (read.badCount == 1 ? " has" : " have") + " values outside the allowed range (the first on line " +
                    std::to_string(read.firstBadLine) + ": \"" + read.firstBadText + "\"" +
                    "); they are marked in the table. " + kCR;
    if (read.skippedLines > 0)
        problems += " " + std::to_string(read.skippedLines) + (read.skippedLines == 1 ? " line holds" : " lines hold") +
                    " no number and " + (read.skippedLines == 1 ? "was" : "were") + " skipped. " + kCR;
    if (read.extraLines > 0)
        problems += " The table holds " + std::to_string(kRows) + " points; " + std::to_string(read.extraLines) +
                    (read.extraLines == 1 ? " further line was" : " further lines were") + " not read. " + kCR;
    sayReadProblems(problems, title);
}

bool RcvrPointsEditor::Open() {
    std::string path, bytes;
    // 7 is the file kind this editor passes to the host's file list, and the read is capped at
    // kPointsFileMaxBytes.
    if (!chooseAndRead(7, crv::formats::kPointsFileMaxBytes, path, bytes)) return false;
    const RcvrPointsFileRead f = readRcvrPointsFile(bytes);
    descriptionText_ = crv::platform::trimmedBlanks(f.data.description);
    // The file's own format replaces the editor's before takeRead, so its ShowData formats the
    // cells under the format the file was written in.
    format_ = f.data.format;
    takeRead(f.read, path, "Open File");
    return true;
}

bool RcvrPointsEditor::Import() {
    if (askToSave(" Save current data before opening new file? ", "Open File") == Prompt::Stop) return false;
    FileDialogRequest request;
    request.title = "File to Import";
    request.filter = "All Files (*.*)|*.*";
    request.initialFolder = host_.state().UserFolder;
    const std::string path = host_.askOpenFile(request);
    if (path.empty()) return false;
    std::string bytes;
    if (!detail::readOrReport(host_.presenter(), path, "Import", crv::formats::kPointsFileMaxBytes, bytes))
        return false;
    fileTitle_ = detail::nameOf(path);
    // A plain text file has no description or format lines, so its lines are read as points under
    // the current format_, which stays. The description is left as it was.
    takeRead(ReadPoints(textLines(bytes), 0, format_), path, "Import");
    return true;
}

// Switches the position notation without changing any number. ReadGrid first settles the
// description, and then every row is judged against the new ranges. The switch counts as a change
// even when nothing becomes marked.
void RcvrPointsEditor::changeFormat(int format) {
    if (format == format_) return;
    ReadGrid();
    format_ = format;
    // The numbers stay; whether they fit is judged under the new headings.
    for (int r = 0; r < kRows; ++r) {
        const RcvrPoint& p = points_[static_cast<std::size_t>(r)];
        invalid_[static_cast<std::size_t>(r)] =
            !(pointValueValid(p.first, 1, format_) && pointValueValid(p.second, 2, format_) &&
              pointValueValid(p.elevationFt, 3, format_));
    }
    // From now on a marked value is one the format does not fit, whatever
    // marked it first.
    markedByFormat_ = anyInvalid();
    ShowData();
    changed_ = true;
}

}  // namespace crv::editors
