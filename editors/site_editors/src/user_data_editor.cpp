/*
 * Edits one column of values over fixed x positions, holding either a radiation pattern
 * (patternMode_) or calibration data, together with a description and a gain. data_ holds the
 * numbers, kind and scale, while cells_, descriptionText_ and gainText_ hold the texts. ShowData
 * rebuilds the texts from data_, and ReadGrid and the commit methods carry texts back into it. For
 * a pattern in scale 1, values are kept relative and shown in dB, converted by shownDb on display
 * and by DbToRel on commit. Saving and plotting first call ReadGrid, so the description, the gain
 * and the mirrored FM endpoint reach data_.
 */
#include "crv/editors/user_data_editor.h"

#include <cmath>

#include "crv/common/configuration.h"
#include "crv/formats/numbers.h"
#include "crv/formats/pattern_plot_file.h"
#include "crv/formats/site_files.h"
#include "crv/platform/numbers.h"
#include "crv/platform/text_file.h"
#include "editor_steps.h"
#include "text_field.h"

namespace crv::editors {

using crv::formats::DbToRel;
using crv::formats::newUserData;
using crv::formats::NormalizePattern;
using crv::formats::readUserDataFile;
using crv::formats::setFixedX;
using crv::formats::shownDb;
using crv::formats::UserData;
using crv::formats::UserDataKind;
using crv::formats::UserDataRead;
using crv::formats::ValueCell;
using crv::formats::writeUserDataFile;

using common::kCR;
using common::MessageAnswer;
using common::MessageButtons;
using common::MessageIcon;

// Pattern mode starts at kind 1 and calibration at kind 4.
UserDataEditor::UserDataEditor(SiteEditorHost& host, bool patternMode)
    : SiteFileEditor(host), patternMode_(patternMode), data_(newUserData(patternMode ? 1 : 4)) {
    ClearData();
    ShowData();
}

std::string UserDataEditor::caption() const {
    return std::string(patternMode_ ? " CRV Radiation Pattern -- " : " CRV Calibration Data -- ") + fileTitle_;
}

// Kinds 4 and 5 share the calibration topic, and any kind other than 3, 4 or 5 falls back to the
// FM topic.
std::string UserDataEditor::helpTopic() const {
    switch (data_.kind) {
        case 3: return "localizer_pattern";
        case 4:
        case 5: return "calibration_data";
        default: return "fm_pattern";
    }
}

std::string UserDataEditor::xText(int row) const {
    const UserDataKind& k = kindInfo();
    return crv::formats::FormatField(data_.x[static_cast<std::size_t>(row)], k.xWidth, k.xDecimals);
}

// Zeros the values and gain and blanks the description, keeping the kind and scale. setFixedX
// works on data_ as it stands, so a new kind must be set before this call.
void UserDataEditor::ClearData() {
    fileTitle_ = "untitled";
    data_.description = std::string(25, ' ');
    data_.gain = 0;
    setFixedX(data_);
    data_.values.assign(data_.values.size(), 0.0);
    invalid_.assign(data_.values.size(), false);
    changed_ = false;
}

// A value is shown in dB only for a pattern in scale 1. invalid_ is resized to the value count, so
// any rows the table gains are unmarked. The description is trimmed for its text box and stored
// back padded to 25 characters.
void UserDataEditor::ShowData() {
    typing_ = false;
    const ValueCell cell = valueCell();
    cells_.assign(static_cast<std::size_t>(rows()), std::string());
    invalid_.resize(data_.values.size(), false);
    for (int r = 0; r < rows(); ++r) {
        const auto i = static_cast<std::size_t>(r);
        const double v = data_.values[i];
        const double shown = patternMode_ && data_.scale == 1 ? shownDb(v) : v;
        // A value from a file that the cell cannot hold is shown whole, so
        // it can be seen and corrected, never cut to the cell's width.
        cells_[i] = invalid_[i] ? crv::formats::formatDecimal(shown, cell.decimals)
                                : crv::formats::FormatField(shown, cell.width, cell.decimals);
    }
    descriptionText_ = crv::platform::trimmedBlanks(data_.description);
    data_.description = crv::formats::leftSet(descriptionText_, 25);
    gainText_ = crv::formats::FormatField(data_.gain, 4, 1);
}

void UserDataEditor::ReadGrid() {
    // The values are kept as numbers by every commit, so a switch of scale
    // or a save never rounds them through the cells' texts.
    data_.description = crv::formats::leftSet(crv::platform::trimmedBlanks(descriptionText_), 25);
    data_.gain = crv::formats::Val(gainText_);
    // The 360 degree point of an FM horizontal pattern is its 0 degree point.
    if (data_.kind == 1) data_.values.back() = data_.values.front();
}

// Checks one value cell against the width, decimals and range that valueCell gives for the current
// kind and scale. A committed value clears its row's mark, since each row holds one value. In dB
// display the typed number is converted back with DbToRel before it is stored, so data_ keeps
// relative values.
bool UserDataEditor::commitCell(int row, std::string& text, const std::string& beforeRef) {
    const std::string before = beforeRef;  // the caller may pass the cell's own text
    const ValueCell cell = valueCell();
    common::FieldCheck record;
    record.kind = common::kFieldReal;
    record.width = static_cast<std::int16_t>(cell.width);
    record.decimals = static_cast<std::int16_t>(cell.decimals);
    record.min = static_cast<float>(cell.min);
    record.max = static_cast<float>(cell.max);
    if (!detail::checkText(text, record, host_.presenter())) return false;
    if (text != before) changed_ = true;
    cells_[static_cast<std::size_t>(row)] = text;
    invalid_[static_cast<std::size_t>(row)] = false;
    // An unchanged text keeps the value it shows (which may hold more decimals).
    if (text != before) {
        const double v = crv::formats::Val(text);
        data_.values[static_cast<std::size_t>(row)] = patternMode_ && data_.scale == 1 ? DbToRel(v) : v;
    }
    typing_ = false;
    return true;
}

// The gain must be 0.1 to 99.9 with one decimal. Only the text is kept here; ReadGrid turns it
// into the number that is saved.
bool UserDataEditor::commitGain(std::string& text, const std::string& beforeRef) {
    const std::string before = beforeRef;  // the caller may pass the cell's own text
    common::FieldCheck record;
    record.kind = common::kFieldReal;
    record.width = 4;
    record.decimals = 1;
    record.min = 0.1f;
    record.max = 99.9f;
    if (!detail::checkText(text, record, host_.presenter())) return false;
    if (text != before) changed_ = true;
    gainText_ = text;
    typing_ = false;
    return true;
}

// Any marked value blocks the save, and the reminder names the file name expected for the kind.
bool UserDataEditor::SaveDataAs() {
    if (anyInvalid()) {
        detail::sayMarkedValuesRemain(host_.presenter());
        return false;
    }
    const UserDataKind& k = kindInfo();
    SaveAs save;
    save.reminder = patternMode_ ? "the pattern file must be named " + std::string(1, kCR) + k.nameHint
                                 : "the calibration data file must be " + std::string(1, kCR) + "named " + k.modelFile;
    save.reminderIcon = MessageIcon::Exclamation;
    save.filter = patternMode_ ? "Pattern Files (*.pat)|*.pat|All Files (*.*)|*.*"
                               : "Calibration Data (*.cal)|*.cal|All Files (*.*)|*.*";
    save.defaultExtension = patternMode_ ? ".pat" : ".cal";
    save.modelFile = k.modelFile;
    return saveThroughDialog(save, [this] {
        // ReadGrid runs inside the writer, after the dialogs, so the description, gain and
        // mirrored endpoint are taken at the moment of writing.
        ReadGrid();
        // What is saved is normalised; the table keeps the values as entered,
        // and so do the data behind it: a later edit, save, plot or switch of
        // scale works on what the table shows, never on a mix of the two scales.
        UserData saved = data_;
        if (patternMode_) NormalizePattern(saved);
        return writeUserDataFile(saved);
    });
}

bool UserDataEditor::Open() {
    std::string path, bytes;
    if (!chooseAndRead(patternMode_ ? 5 : 6, crv::formats::kSiteFileMaxBytes, path, bytes)) return false;
    // The file's data and marks replace the editor's entirely, kind and scale included, and count
    // as unchanged.
    const UserDataRead read = readUserDataFile(bytes, patternMode_);
    data_ = read.data;
    invalid_ = read.invalid;
    changed_ = false;
    ShowData();
    std::string problems;
    if (read.badCount > 0) {
        // A bad gain (line 2) is set to 0; bad point values stay, marked.
        const bool gainBad = read.firstBadLine == 2;
        const int marked = read.badCount - (gainBad ? 1 : 0);
        problems += " " + std::to_string(read.badCount) + (read.badCount == 1 ? " value" : " values") + " of " + path +
                    (read.badCount == 1 ? " is" : " are") + " outside the allowed range (the first on line " +
                    std::to_string(read.firstBadLine) + ": \"" + read.firstBadValue + "\"); ";
        if (gainBad) problems += std::string("the gain reads as 0") + (marked > 0 ? "; " : ". ");
        if (marked > 0) problems += std::string(gainBad ? "the others" : "they") + " are marked in the table. ";
        problems += kCR;
    }
    if (read.extraLines > 0)
        problems += " The file holds more points than the table; " + std::to_string(read.extraLines) +
                    (read.extraLines == 1 ? " line" : " lines") + " after the last point were not read. " + kCR;
    sayReadProblems(problems, "Open File");
    return true;
}

// Unlike a save, this rescales data_ itself and redraws, but only once the user confirms the
// warning.
bool UserDataEditor::Normalize() {
    if (!commitPending()) return false;
    const std::string text = " The Normalize function should not be used until " + std::string(1, kCR) +
                             " you have finished entering the magnitude data. ";
    if (say(text, "Warning", MessageIcon::Exclamation, MessageButtons::OkCancel) != MessageAnswer::Ok) return false;
    ReadGrid();
    NormalizePattern(data_);
    ShowData();
    return true;
}

// Builds the lines of an editor-style pattern plot, each row holding an angle, a percent and its
// dB. Between neighbouring points five rows are interpolated linearly, and the last point closes
// the list. For x 0 and 10 with values 100 and 50, rows fall at 0, 2, 4, 6 and 8 with 100, 90, 80,
// 70 and 60, then 10 with 50 at about -6.0 dB.
std::vector<std::string> UserDataEditor::patternPlotLines() const {
    crv::formats::PatternPlot plot;
    plot.style = crv::formats::PatternPlotStyle::Editor;
    plot.caption = data_.kind == 1   ? "FM horizontal pattern data description:  "
                   : data_.kind == 2 ? "FM vertical pattern data description:  "
                                     : "Localizer pattern description:  ";
    plot.description = crv::formats::leftSet(data_.description, 25);
    if (data_.kind == 3) plot.gainDbi = data_.gain;
    // Five rows to each interval, the angle and percent both linear; a
    // nothing plots at 0.0001 % so its dB stays finite.
    auto row = [&](double angle, double p) {
        // With this floor a zero plots at 20 * log10(0.000001), which is -120 dB, instead of minus
        // infinity.
        if (p < 0.0001) p = 0.0001;
        plot.rows.push_back({angle, p, 20.0 * std::log10(p / 100.0)});
    };
    const std::size_t n = data_.values.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (int j = 0; j < 5; ++j) {
            const double f = j / 5.0;
            row(data_.x[i] + (data_.x[i + 1] - data_.x[i]) * f,
                data_.values[i] + (data_.values[i + 1] - data_.values[i]) * f);
        }
    if (n > 0) row(data_.x[n - 1], data_.values[n - 1]);
    return crv::formats::patternPlotLines(plot);
}

// Writes the plot to the temporary folder and shows it; only pattern editors plot. The file name
// is the kind's model file cut just after its "Hor" or, failing that, "Vrt", plus "U.ptx", so a
// model name of "AbcHorX" gives "AbcHorU.ptx". The file is removed once displayPlots returns, so
// the display must have read it by then.
bool UserDataEditor::Plot() {
    if (!patternMode_ || !commitPending()) return false;
    ReadGrid();
    std::string model = kindInfo().modelFile;
    auto end = model.find("Hor");
    end = end != std::string::npos ? end + 3 : model.find("Vrt") + 3;
    const std::string name = model.substr(0, end) + "U.ptx";
    // Never the current folder in place of a refused temporary one.
    if (!common::EnsureTempFolder(host_.state(), host_.presenter())) return false;
    const std::string folder = host_.state().TempFolder;
    if (auto written = platform::writeTextLinesAtomic(folder + name, patternPlotLines()); !written) {
        say(" The plot file could not be written: " + std::string(1, kCR) + " " + folder + name + " ", "Plot",
            MessageIcon::Critical, MessageButtons::Ok);
        return false;
    }
    host_.displayPlots(folder, name);
    platform::removeFile(folder + name);
    return true;
}

// The kind is set before ClearData, which lays out the x positions from it. Uncommitted typing
// alone does not lead to the save question here.
bool UserDataEditor::changeKind(int kind) {
    if (kind == data_.kind) return true;
    if (askToSave(" Save current data before changing to a new type? ", "Change Data Type", false) == Prompt::Stop)
        return false;
    data_.kind = kind;
    ClearData();
    ShowData();
    return true;
}

// Only the display changes, since the values stay as stored. ReadGrid first carries the
// description and gain texts into data_, because ShowData rewrites those texts from data_.
void UserDataEditor::changeScale(int scale) {
    if (scale == data_.scale) return;
    ReadGrid();
    data_.scale = scale;
    ShowData();
    changed_ = true;
}

}  // namespace crv::editors
