/*
 * These are helpers for the application's dialogs, and each one reads or updates a shared
 * AppState. One keeps the recent-file list in most-recent-first order, saves it and builds its
 * menu captions. Another checks that the FM database is present, and for a new case a navaid or
 * COM database too, and shows one warning that lists what is missing. PlaceForm centres a dialog
 * over the main window, keeps it inside the work area and moves the main window by the same
 * amount. The last helper sizes a gradient stroke from the client height.
 */
#include "crv/common/dialog_services.h"

#include "crv/common/file_system.h"
#include "crv/common/math_utils.h"
#include "crv/formats/numbers.h"

namespace crv::common {

using crv::formats::roundHalfEven;

void AddRecentFile(AppState& state, const std::string& path, crv::platform::SettingsStore& store,
                   RecentFilesMenu* menu) {
    auto& list = state.RecentFiles;
    // If the path is not found among the first kRecentFileCount-1 entries, the last slot is
    // overwritten. That slot is also where a path found in the last position ends up, so a path is
    // never listed twice.
    int p = kRecentFileCount - 1;  // a new path pushes every entry down
    for (int i = 0; i < kRecentFileCount - 1; ++i) {
        if (list[static_cast<std::size_t>(i)] == path) {
            p = i;
            break;
        }
    }
    // Only entries above the old position shift down. With [A,B,C,D], adding C gives [C,A,B,D] and
    // adding E gives [E,A,B,C]. The save result is ignored, so a failed save still updates the
    // menu.
    for (int j = p; j >= 1; --j) list[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(j - 1)];
    list[0] = path;
    (void)SaveRecentFiles(state, store);
    if (menu) menu->UpdateRecentFilesMenu(state);
}

std::vector<std::string> RecentFileCaptions(const AppState& state) {
    std::vector<std::string> captions;
    for (const auto& entry : state.RecentFiles) {
        // The list is packed from the front, so the first empty entry ends the captions.
        if (entry.empty()) break;
        // Paths under the data folder are shown relative to it. With DataFolder "/data/",
        // "/data/case1" is captioned "case1".
        if (!state.DataFolder.empty() && entry.compare(0, state.DataFolder.size(), state.DataFolder) == 0)
            captions.push_back(entry.substr(state.DataFolder.size()));
        else
            captions.push_back(entry);
    }
    return captions;
}

std::string checkDatabasesText(const std::string& list) {
    std::string text = " Before any database searches may be performed, ";
    text += kCR;
    text += " you must set the directory path and select for ";
    text += kCR;
    text += " use the following file(s): ";
    text += kCR;
    text += kCR;
    text += list;
    text += kCR;
    text += kCR;
    text += " Please select \"Location of Files\" from the Tools menu. ";
    return text;
}

bool CheckDatabases(AppState& state, bool newCase, MessagePresenter& presenter) {
    // A missing file clears its Use flag in the shared state itself, not just for this check.
    if (!FileExists(state.FCCDatabase)) state.UseFCCDB = 0;
    if (!FileExists(state.QVADatabase)) state.UseQVADB = 0;
    if (!FileExists(state.COMDatabase)) state.UseCOMDB = 0;
    bool ok = true;
    std::string list;
    if (state.UseFCCDB == 0) {
        ok = false;
        list += std::string(1, kTab) + " FM database " + kCR;
    }
    // The navaid and COM databases are only needed for a new case, and either one is enough. The
    // FM database is always required.
    if (newCase && state.UseQVADB == 0 && state.UseCOMDB == 0) {
        ok = false;
        list += std::string(1, kTab) + " Navaid and/or COM database " + kCR;
    }
    if (!ok) presenter.present({checkDatabasesText(list), "Warning", MessageIcon::Exclamation, MessageButtons::Ok});
    return ok;
}

Placement PlaceForm(const WindowRect& main, bool mainMinimized, float statusBarHeight, float dialogWidth,
                    float dialogHeight, const ScreenMetrics& metrics) {
    const float cx = main.left + main.width / 2;
    // The vertical centre adds the caption and menu heights and subtracts the status bar before
    // halving the main window's height.
    const float cy = main.top + (static_cast<float>(metrics.CaptionHeight) + main.height +
                                 static_cast<float>(metrics.MenuHeight) - statusBarHeight) /
                                    2;
    const float x = cx - dialogWidth / 2;
    const float y = cy - dialogHeight / 2;
    // The upper bound first: a window larger than the work area starts at
    // its left or top edge, so its caption and menus stay within reach and
    // only its far side runs off the screen.
    const float x2 = static_cast<float>(
        MaxOf(MinOf(x, double(metrics.WorkAreaWidth) + metrics.WorkAreaLeft - dialogWidth), metrics.WorkAreaLeft));
    const float y2 = static_cast<float>(
        MaxOf(MinOf(y, double(metrics.WorkAreaHeight) + metrics.WorkAreaTop - dialogHeight), metrics.WorkAreaTop));
    Placement placed;
    placed.dialogLeft = x2;
    placed.dialogTop = y2;
    placed.mainLeft = main.left;
    placed.mainTop = main.top;
    // When clamping moved the dialog, the main window moves by the same offset so the dialog stays
    // centred on it. For example, with a 1000-wide work area at 0 and a 400-wide dialog, x=700
    // clamps to 600 and the main window moves 100 left. A minimized main window is left where it
    // is.
    if (!mainMinimized && (x2 != x || y2 != y)) {
        placed.moveMain = true;
        placed.mainLeft = main.left + (x2 - x);
        placed.mainTop = main.top + (y2 - y);
    }
    return placed;
}

int gradientDrawWidth(int clientHeightPixels) {
    // Integer division gives one pixel per 240 rows plus one, at least 2. A height of 720 gives 4
    // and a height of 100 gives 2.
    return static_cast<int>(roundHalfEven(MaxOf(2, clientHeightPixels / 240 + 1)));
}

}  // namespace crv::common
