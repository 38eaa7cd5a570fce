/*
 * Coordinates one open case: a document with its table and pages, a table editor, and the menu
 * commands that load, check, save, run or close the case and edit its rows. Nearly every command
 * first calls commitPending so an open field or cell edit is finished or the command is dropped.
 * Commands that change rows end in rowsDone, which moves the table's modified and check-due flags
 * into the shared state and redraws the grid. The exitCode field is set by each save or close
 * command before it saves, and writeCase may turn it into kStayOpen to keep the editor open.
 */
#include "crv/editors/case_editor/case_editor_controller.h"

#include "crv/common/dialog_services.h"
#include "crv/common/error_report.h"
#include "crv/editors/pattern_file_list.h"
#include "crv/platform/paths.h"

namespace crv::editors {

using crv::common::kCR;
using crv::common::Message;
using crv::common::MessageAnswer;
using crv::common::MessageButtons;
using crv::common::MessageIcon;

namespace {

// One-character string built from kCR, used as the line break inside every message text below.
const std::string CR(1, kCR);

}  // namespace

CaseEditorController::CaseEditorController(const FieldDictionary& dictionary, crv::common::AppState& app,
                                           crv::platform::SettingsStore& store,
                                           crv::common::MessagePresenter& presenter, EditorServices services)
    : dictionary_(dictionary),
      app_(app),
      store_(store),
      presenter_(presenter),
      services_(std::move(services)),
      doc_(dictionary),
      table_(doc_.table),
      pages_(doc_.pages, dictionary.editionCode(), state, presenter),
      tableEditor_(table_, state, presenter) {
    // The table gets the horizontal and vertical pattern file lists found in the user folder when
    // the controller is built.
    table_.setPatternFiles(ScanHorizontalPatterns(app_.UserFolder), ScanVerticalPatterns(app_.UserFolder));
    // Routing through proponentBearing lets the pages get nullopt when no lldist service is
    // supplied.
    pages_.proponentBearing = [this](float lat, float lon) { return proponentBearing(lat, lon); };
}

// Returns nullopt when no lldist service exists; otherwise the table computes the bearing with
// that service.
std::optional<float> CaseEditorController::proponentBearing(float lat, float lon) const {
    if (!services_.lldist) return std::nullopt;
    return table_.ProponentBearing(lat, lon, services_.lldist);
}

std::string CaseEditorController::caption() const { return " CRV Data Editor -- " + app_.CaseFile; }

std::vector<std::string> CaseEditorController::recentCaptions() const { return crv::common::RecentFileCaptions(app_); }

// Moves the table's flags into the editor state and clears them on the table, so each later call
// sees only new changes; a due check also enables the intermod command.
void CaseEditorController::absorbTableFlags() {
    if (table_.modified) state.modified = true;
    if (table_.checkDue) {
        state.checkDue = true;
        state.imodsEnabled = true;
    }
    table_.modified = false;
    table_.checkDue = false;
}

// Row commands, the check and the save path end here so their table changes reach the state and
// the grid is redrawn.
void CaseEditorController::rowsDone() {
    absorbTableFlags();
    tableEditor_.redraw = true;
    tableEditor_.refreshCurrent();
    if (rowsChanged) rowsChanged();
}

// ---- Loading ------------------------------------------------------------

crv::platform::Expected<void> CaseEditorController::loadCase(const std::string& folder, const std::string& file) {
    // The folder is joined directly to the file, so it must end with its separator, as in
    // "/cases/" + "a.dat".
    const std::string path = folder + file;
    if (services_.busy) services_.busy(true);
    // The document reads the whole file before it takes anything over: a
    // file that cannot be read leaves the case, the folders and the table.
    auto replaced = doc_.open(path, services_.lldist);
    if (services_.busy) services_.busy(false);
    // On failure the error returns before the folder, file name or recent list are touched.
    if (!replaced) return crv::platform::makeError(replaced.error());
    // A freshly read case starts neither modified nor due a check.
    doc_.setModified(false);
    doc_.setCheckDue(false);
    pages_.shown();
    tableEditor_.erpLabel = doc_.pages.erpLabel();
    app_.DataFolder = folder;
    app_.CaseFile = file;
    crv::common::AddRecentFile(app_, path, store_, services_.recentMenu);
    // Each replaced value goes on its own line, indented three spaces, inside the warning.
    if (!replaced->empty()) {
        std::string list;
        for (const auto& r : *replaced) list += CR + "   " + r + " ";
        presenter_.present(Message{" " + file + " holds values this edition does not offer; " + CR +
                                       " they were replaced by their defaults: " + CR + list + CR + CR +
                                       " The next save writes the defaults. ",
                                   "Open Data File", MessageIcon::Exclamation, MessageButtons::Ok});
    }
    if (caseShown) caseShown();
    return {};
}

// Wraps loadCase with a message on failure; false means the previous case is still open.
bool CaseEditorController::switchTo(const std::string& folder, const std::string& file) {
    auto loaded = loadCase(folder, file);
    if (!loaded) {
        presenter_.present(Message{" The data file " + folder + file + " could not be read: " + CR + CR + " " +
                                       loaded.error() + " " + CR + CR + " The case open before stays open. ",
                                   "Open Data File", MessageIcon::Exclamation, MessageButtons::Ok});
        return false;
    }
    return true;
}

// Reports a load failure only through the returned error, without a message.
crv::platform::Expected<void> CaseEditorController::openInitialCase() {
    return loadCase(app_.DataFolder, app_.CaseFile);
}

// Puts the editor on the table page at cell 1,1 with all flags cleared, then marks a check due
// before selecting page 1.
void CaseEditorController::ResetEditor() {
    state.editState = 0;
    state.modified = false;
    state.checkDue = false;
    state.currentField = -1;
    state.currentPage = 3;
    tableEditor_.pageShown = true;
    tableEditor_.redraw = true;
    tableEditor_.setCurrent(1, 1);
    tableEditor_.EnterCell();
    // The new rows are on screen before the check may ask about them.
    if (caseShown) caseShown();
    state.checkDue = true;
    // Starting from page 3, selectPage runs the due check with its dummy offer; if the data is
    // invalid it returns false and the user stays on the table page.
    selectPage(1);
    if (caseShown) caseShown();
}

// ---- Pages --------------------------------------------------------------

bool CaseEditorController::selectPage(int page) {
    // On the table page a cell edit that fails to commit blocks every page change, even to the
    // same page.
    if (state.currentPage == 3 && state.editState != 0 && !tableEditor_.CommitCellEdit()) return false;
    if (page == state.currentPage) return true;
    // A page field whose value fails its check keeps the user on its page.
    if (state.currentPage != 3 && state.editState != 0 && !pages_.CommitFieldEdit()) return false;
    bool ok = true;
    // A due check runs on leaving any page, but a failed check only holds the user when leaving
    // the table page.
    if (state.checkDue) ok = CheckIntermods(true);
    if (state.currentPage == 3 && !ok) return false;
    state.currentPage = page;
    state.currentField = -1;
    // The table editor is told whether its page is now visible and takes its cell only when it is.
    tableEditor_.pageShown = page == 3;
    if (page == 3) tableEditor_.EnterCell();
    return true;
}

// Wraps once around pages 1 to 4: page 4 with delta +1 gives 5, which becomes 1; page 1 with delta
// -1 gives 0, which becomes 4.
int CaseEditorController::neighbourPage(int delta) const {
    int p = state.currentPage + delta;
    if (p > 4) p = 1;
    if (p < 1) p = 4;
    return p;
}

// The commit results are not used; the edit counts as done only if editState is back at 0.
bool CaseEditorController::commitPending() {
    if (state.editState == 0) return true;
    if (state.currentPage == 3)
        tableEditor_.CommitCellEdit();
    else
        pages_.CommitFieldEdit();
    return state.editState == 0;
}

// ---- Check --------------------------------------------------------------

bool CaseEditorController::CheckIntermods(bool ask) {
    if (services_.busy) services_.busy(true);
    if (services_.status) services_.status("Checking intermodulation products and data validity...");
    const auto out = doc_.CheckIntermods();
    if (services_.status) services_.status("");
    if (services_.busy) services_.busy(false);
    // Both due flags are cleared before rowsDone, so the check is marked due again only if the
    // table raises its flag anew.
    table_.checkDue = false;
    state.checkDue = false;
    state.imodsEnabled = false;
    // The dummy command stays enabled after a failed check unless the user accepts the offer
    // below.
    state.dummyEnabled = !out.ok;
    if (!out.ok && ask) {
        const std::string text = " File " + app_.CaseFile + " contains invalid data. " + CR + CR +
                                 " Select \"Yes\" if you wish to assign dummy values to all" + CR +
                                 " incomplete cells to allow a preliminary assessment. " + CR +
                                 " Select \"No\" to proceed with manual editing. " + CR + CR +
                                 " Assign dummy values to incomplete cells? ";
        if (presenter_.present(Message{text, "Data Check", MessageIcon::Exclamation, MessageButtons::YesNo}) ==
            MessageAnswer::Yes) {
            table_.AssignDummyValues();
            state.dummyEnabled = false;
        }
    }
    rowsDone();
    // The result is the check's own outcome, even when dummy values were assigned afterwards.
    return out.ok;
}

// ---- Saving -------------------------------------------------------------

bool CaseEditorController::writeCase(const std::string& folder, const std::string& file) {
    if (services_.busy) services_.busy(true);
    // The document runs a due check (without its offer), then the rows, the
    // pattern files, the proponents and the data the engine would refuse.
    doc_.setCheckDue(state.checkDue);
    const SaveFindings findings = doc_.saveChecks();
    // The check flags in the state change only when the save checks actually ran the check.
    if (findings.checkRan) {
        state.checkDue = false;
        state.imodsEnabled = false;
        state.dummyEnabled = findings.dummyOffered;
    }
    // The document flags are cleared before writing; the state's modified flag is cleared only
    // after a successful write.
    doc_.setModified(false);
    doc_.setCheckDue(false);
    auto written = crv::editors::writeCaseData(folder + file, doc_.caseData(), dictionary_, findings.errorFree);
    if (services_.busy) services_.busy(false);
    // Runs whether or not the write succeeded, so flag changes made by the save checks still reach
    // the state.
    rowsDone();
    if (!written) {
        // Nothing was written: the case stays modified and no run follows.
        crv::common::ShowUnexpectedError(presenter_, "SaveDataFile", written.error());
        // kStayOpen keeps a run, run-and-print or exit that called this save from closing the
        // editor.
        exitCode = kStayOpen;
        return false;
    }
    state.modified = false;
    if (!findings.errorFree) {
        std::string text = findings.message(file);
        // A plain save only warns; any other exit code asks, and Yes turns it into kStayOpen while
        // No sets kExit.
        if (exitCode == kStayOpen) {
            presenter_.present(Message{text, "Warning", MessageIcon::Exclamation, MessageButtons::Ok});
        } else {
            text += CR + CR + " Resume editing this file? ";
            exitCode = presenter_.present(Message{text, "Warning", MessageIcon::Exclamation, MessageButtons::YesNo}) ==
                               MessageAnswer::Yes
                           ? kStayOpen
                           : kExit;
        }
    }
    // Findings never make this false; only a failed write does.
    return true;
}

bool CaseEditorController::SaveDataFile() { return writeCase(app_.DataFolder, app_.CaseFile); }

// ---- File menu ----------------------------------------------------------

bool CaseEditorController::confirmSwitch() {
    // exitCode doubles as the answer: it stays kExit only when the case is unmodified, the user
    // declines to save, or the save succeeds and the user does not choose to resume editing.
    exitCode = kExit;
    if (state.modified) {
        switch (presenter_.present(Message{" Save current data file before opening new file? ", "Open Data File",
                                           MessageIcon::None, MessageButtons::YesNoCancel})) {
            case MessageAnswer::Yes:
                if (!SaveDataFile()) exitCode = kStayOpen;
                break;
            case MessageAnswer::No: break;
            default: exitCode = kStayOpen; break;
        }
    }
    return exitCode == kExit;
}

void CaseEditorController::fileOpen() {
    if (!commitPending() || !confirmSwitch()) return;
    std::optional<std::pair<std::string, std::string>> chosen;
    // The file chooser receives false on its first use and true afterwards.
    if (services_.showFiles) chosen = services_.showFiles(browserUsed_);
    browserUsed_ = true;
    if (!chosen || chosen->second.empty()) return;
    // The file name is cut at its first '|'; with none, find gives npos and the whole name is
    // kept.
    std::string file = chosen->second.substr(0, chosen->second.find('|'));
    if (!switchTo(chosen->first, file)) return;
    // The paths are stored and the editor reset only after the new case has loaded.
    crv::common::SavePaths(app_, store_);
    ResetEditor();
}

void CaseEditorController::fileRecent(int index) {
    if (!commitPending() || !confirmSwitch()) return;
    const auto captions = recentCaptions();
    // The index is checked only after any pending save has been offered.
    if (index < 0 || index >= static_cast<int>(captions.size())) return;
    // A caption names its file in the data folder, or with a folder of its own.
    auto [folder, file] = crv::platform::splitPath(captions[static_cast<std::size_t>(index)]);
    // A folder part not starting with '/' is taken relative to the data folder; an empty one means
    // the data folder itself.
    if (folder.empty() || folder[0] != '/') folder = app_.DataFolder + folder;
    // Compared before switchTo, because loading replaces the data folder.
    const bool newFolder = folder != app_.DataFolder;
    if (!switchTo(folder, file)) return;
    if (newFolder) crv::common::SavePaths(app_, store_);
    ResetEditor();
}

// Uses the first matching entry in the recent list; an unknown path does nothing.
void CaseEditorController::fileRecentPath(const std::string& path) {
    for (int i = 0; i < crv::common::kRecentFileCount; ++i)
        if (app_.RecentFiles[static_cast<std::size_t>(i)] == path) return fileRecent(i);
}

void CaseEditorController::fileSave() {
    if (!commitPending()) return;
    // kStayOpen makes writeCase only warn about findings and never ask to resume.
    exitCode = kStayOpen;
    SaveDataFile();
}

void CaseEditorController::fileSaveAs() {
    if (!commitPending()) return;
    if (!services_.saveAs) return;
    std::string path = services_.saveAs(app_.DataFolder, app_.CaseFile);
    if (path.empty()) return;
    auto [folder, file] = crv::platform::splitPath(path);
    // A bare file name is saved into the current data folder; an empty file name cancels.
    if (folder.empty()) folder = app_.DataFolder;
    if (file.empty()) return;
    exitCode = kStayOpen;
    // The case takes its new name only once the file is written.
    if (!writeCase(folder, file)) return;
    app_.CaseFile = file;
    app_.DataFolder = folder;
    crv::common::SavePaths(app_, store_);
    crv::common::AddRecentFile(app_, folder + file, store_, services_.recentMenu);
    if (caseShown) caseShown();
}

void CaseEditorController::fileRun() {
    if (!commitPending()) return;
    // The editor closes unless the save failed or the user chose to resume editing.
    exitCode = kRun;
    SaveDataFile();
    if (exitCode != kStayOpen) closed = true;
}

void CaseEditorController::fileAuto() {
    if (!commitPending()) return;
    // Same as fileRun, but with the run-and-print exit code.
    exitCode = kRunAndPrint;
    SaveDataFile();
    if (exitCode != kStayOpen) closed = true;
}

void CaseEditorController::ExitEditor() {
    if (!commitPending()) return;
    // An unmodified case closes at once; Yes saves and stays open if the save failed or the user
    // resumed; any answer other than Yes or No cancels.
    exitCode = kExit;
    bool stay = false;
    if (state.modified) {
        switch (presenter_.present(Message{" Save data file before exiting? ", "Exit Editor", MessageIcon::None,
                                           MessageButtons::YesNoCancel})) {
            case MessageAnswer::Yes:
                SaveDataFile();
                stay = exitCode == kStayOpen;
                break;
            case MessageAnswer::No: break;
            default: stay = true; break;
        }
    }
    if (stay)
        exitCode = kStayOpen;
    else
        closed = true;
}

void CaseEditorController::help() {
    // The help topic is 15 plus the current page, so the table page 3 gives 18.
    if (services_.showHelp) services_.showHelp(15 + state.currentPage);
}

// ---- Rows ---------------------------------------------------------------

void CaseEditorController::tagAll() {
    if (!commitPending()) return;
    // Rows are numbered from 1 through rowCount.
    for (int r = 1; r <= table_.rowCount(); ++r) table_.setTagged(r, true);
    rowsDone();
}

void CaseEditorController::untagAll() {
    if (!commitPending()) return;
    for (int r = 1; r <= table_.rowCount(); ++r) table_.setTagged(r, false);
    rowsDone();
}

void CaseEditorController::invertTags() {
    if (!commitPending()) return;
    for (int r = 1; r <= table_.rowCount(); ++r) table_.toggleTag(r);
    rowsDone();
}

void CaseEditorController::insertRow() {
    // The current cell is left first; a cell that refuses to be left cancels the insert.
    if (!commitPending() || !tableEditor_.LeaveCell()) return;
    const int r = tableEditor_.currentRow();
    tableEditor_.redraw = false;
    // The new row goes after the current one, at most one past the end: current row 5 of 5 inserts
    // at 6.
    table_.InsertDefaultRow(std::min(r + 1, table_.rowCount() + 1));
    tableEditor_.redraw = true;
    tableEditor_.setCurrent(r + 1, 1);
    rowsDone();
}

void CaseEditorController::deleteRow() {
    if (!commitPending()) return;
    if (presenter_.present(Message{" Delete the current row? ", "Confirm Delete", MessageIcon::Question,
                                   MessageButtons::OkCancel}) != MessageAnswer::Ok)
        return;
    const int r = tableEditor_.currentRow();
    // The row is checked only after confirmation, against the table as it is then.
    if (r < 1 || r > table_.rowCount()) return;
    tableEditor_.redraw = false;
    state.modified = true;
    // The table never empties: with one row, a default row is added at 2 before row 1 is removed,
    // leaving one default row.
    if (table_.rowCount() == 1) table_.InsertDefaultRow(r + 1);
    table_.removeRow(r);
    rowsDone();
}

void CaseEditorController::deleteTagged() {
    if (!commitPending()) return;
    bool any = false;
    for (int r = 1; r <= table_.rowCount(); ++r) any = any || table_.tagged(r);
    if (!any) {
        presenter_.present(
            Message{" No rows are tagged ", "Delete Canceled", MessageIcon::Exclamation, MessageButtons::Ok});
        return;
    }
    if (presenter_.present(Message{" Delete all tagged rows? ", "Confirm Delete", MessageIcon::Question,
                                   MessageButtons::OkCancel}) != MessageAnswer::Ok)
        return;
    if (services_.busy) services_.busy(true);
    tableEditor_.LeaveCell();
    tableEditor_.redraw = false;
    state.modified = true;
    // Removing from the bottom up keeps the numbers of rows not yet visited unchanged.
    for (int r = table_.rowCount(); r >= 1; --r) {
        if (!table_.tagged(r)) continue;
        // Deleting every tagged row still leaves one default row.
        if (table_.rowCount() == 1) table_.InsertDefaultRow(r + 1);
        table_.removeRow(r);
    }
    if (services_.busy) services_.busy(false);
    rowsDone();
}

void CaseEditorController::propToggle() {
    if (!commitPending()) return;
    tableEditor_.redraw = false;
    // When the toggle caption contains "-> Non", every proponent row becomes "N"; otherwise every
    // row that is neither proponent nor ignored becomes "P".
    if (table_.UpdateToggleCaption().find("-> Non") != std::string::npos) {
        for (int r = 1; r <= table_.rowCount(); ++r)
            if (table_.flags(r) & RowProponent) table_.SetPropStatus(r, "N");
    } else {
        for (int r = 1; r <= table_.rowCount(); ++r)
            if (!(table_.flags(r) & (RowProponent | RowIgnored))) table_.SetPropStatus(r, "P");
    }
    rowsDone();
}

void CaseEditorController::propTagged(const std::string& status) {
    if (!commitPending()) return;
    tableEditor_.redraw = false;
    // Every tagged row is untagged, and its status is set only when it differs.
    for (int r = 1; r <= table_.rowCount(); ++r) {
        if (!table_.tagged(r)) continue;
        table_.setTagged(r, false);
        const auto f = table_.flags(r);
        bool differs = false;
        // "P" applies to rows without the proponent flag, "I" to rows without the ignored flag,
        // and any other status to rows with either flag; so "N" skips a row with neither flag.
        if (status == "P")
            differs = !(f & RowProponent);
        else if (status == "I")
            differs = !(f & RowIgnored);
        else
            differs = (f & (RowProponent | RowIgnored)) != 0;
        if (differs) table_.SetPropStatus(r, status);
    }
    rowsDone();
}

void CaseEditorController::sortRows() {
    if (!commitPending() || !tableEditor_.LeaveCell()) return;
    tableEditor_.redraw = false;
    table_.SortRFSources();
    tableEditor_.redraw = true;
    // Sorting moves rows, so the cursor goes back to cell 1,1.
    tableEditor_.setCurrent(1, 1);
    rowsDone();
}

void CaseEditorController::runCheck() {
    if (!commitPending()) return;
    // Runs the check with the dummy-value offer, whether or not a check is due.
    CheckIntermods(true);
}

void CaseEditorController::useDummyValues() {
    if (!commitPending()) return;
    if (presenter_.present(Message{" Assign dummy values to incomplete cells? ", "Confirm Substitution",
                                   MessageIcon::Question, MessageButtons::OkCancel}) != MessageAnswer::Ok)
        return;
    tableEditor_.redraw = false;
    // Fills incomplete cells without running the check first.
    table_.AssignDummyValues();
    state.dummyEnabled = false;
    rowsDone();
}

}  // namespace crv::editors
