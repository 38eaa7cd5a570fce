/*
 * Holds the paths edited in a settings dialog: first kDatabaseCount database files, each with a
 * use flag and an enabled state, then folders. The constructor copies them from the application
 * state and checks that each database file exists. choose() checks and records a new choice, and
 * clickUse() toggles a use flag. accept() writes everything back to the state, saves the group
 * when it has unsaved changes and refreshes the recent files menu. The model keeps folders without
 * a trailing separator, while the state keeps them with one.
 */
#include "crv/common/ui/frm_paths_model.h"

#include "crv/common/error_report.h"
#include "crv/common/file_system.h"
#include "crv/common/text_utils.h"
#include "crv/platform/paths.h"

namespace crv::common::ui {

namespace {

using crv::common::AddBackslash;
using crv::common::RemoveBackslash;

// The '&' marks an access key; changeTitle drops the first one.
const char* const kCaptions[kPathCount] = {
    "&FM Station Database File", "&Navaid Database File",    "&VHF COM Database File",
    "Folder for &Data Files",    "Folder for &Output Files", "Folder for &User-Defined Files",
};

template <class State>
auto databaseOf(State& s, int db) {
    // Index 0 and 1 pick the first two databases; any other index gives the COM database.
    return db == 0 ? &s.FCCDatabase : db == 1 ? &s.QVADatabase : &s.COMDatabase;
}
template <class State>
auto flagOf(State& s, int db) {
    return db == 0 ? &s.UseFCCDB : db == 1 ? &s.UseQVADB : &s.UseCOMDB;
}
template <class State>
auto folderField(State& s, int i) {
    // Index 3 and 4 pick the data and output folders; any other index gives the user folder.
    return i == 3 ? &s.DataFolder : i == 4 ? &s.OutputFolder : &s.UserFolder;
}

}  // namespace

PathsModel::PathsModel(crv::common::AppState& state, Exists exists) : state_(state) {
    // When no existence check is given, FileExists is used.
    if (!exists) exists = [](const std::string& p) { return crv::common::FileExists(p); };
    for (int db = 0; db < kDatabaseCount; ++db) {
        paths_[static_cast<std::size_t>(db)] = *databaseOf(state_, db);
        const bool present = !paths_[static_cast<std::size_t>(db)].empty() && exists(paths_[static_cast<std::size_t>(db)]);
        std::int16_t& flag = *flagOf(state_, db);
        // The FM flag follows presence alone. The other flags are only cleared when their file is
        // missing, so a present file whose flag was off stays off but can be switched on.
        if (db == 0)
            flag = present ? 1 : 0;
        else if (!present)
            flag = 0;
        use_[static_cast<std::size_t>(db)] = flag != 0;
        enabled_[static_cast<std::size_t>(db)] = present;
    }
    // Folders are held without their trailing separator while in the dialog.
    for (int i = kDatabaseCount; i < kPathCount; ++i) paths_[static_cast<std::size_t>(i)] = RemoveBackslash(*folderField(state_, i));
}

std::string PathsModel::frameCaption(int i) { return i >= 0 && i < kPathCount ? kCaptions[i] : ""; }

std::string PathsModel::changeTitle(int i) {
    std::string caption = frameCaption(i);
    if (const auto amp = caption.find('&'); amp != std::string::npos) caption.erase(amp, 1);
    return "Select " + caption;
}

// A path in a folder below the top is offered in its folder; one at the top
// or without a folder is offered whole.
std::string PathsModel::chooserFolder(int i) const {
    // A folder part of one character or none gives an empty folder, and chooserFileName then
    // offers the whole path.
    const std::string folder = crv::platform::splitPath(path(i)).folder;
    return folder.size() > 1 ? RemoveBackslash(folder) : std::string();
}

std::string PathsModel::chooserFileName(int i) const {
    auto [folder, name] = crv::platform::splitPath(path(i));
    return folder.size() > 1 ? name : path(i);
}

std::string PathsModel::tooLongText(const std::string& path) {
    // The '\r' characters break the message into separate lines.
    return " This path is too long: \r\r " + path + " \r\r Paths must be shorter than 260 characters. ";
}

bool PathsModel::choose(int i, const std::string& chosen, crv::common::MessagePresenter& presenter) {
    if (i < 0 || i >= kPathCount || chosen.empty()) return false;
    const std::string value = isFolder(i) ? RemoveBackslash(chosen) : chosen;
    const std::string stored = isFolder(i) ? AddBackslash(value) : value;
    // The limit is checked on the stored form, which for a folder includes the trailing separator,
    // while the warning shows the path without it.
    if (stored.size() >= kMaxPathBytes) {
        presenter.present({tooLongText(value), "Warning", crv::common::MessageIcon::Exclamation,
                           crv::common::MessageButtons::Ok});
        return false;
    }
    const bool differs = paths_[static_cast<std::size_t>(i)] != value;
    paths_[static_cast<std::size_t>(i)] = value;
    if (!isFolder(i)) {
        // Choosing a database file switches its use on and enables it, the FM database included.
        use_[static_cast<std::size_t>(i)] = true;
        enabled_[static_cast<std::size_t>(i)] = true;
    }
    // The return value tells whether the path changed; choosing the same file still switches its
    // use on.
    return differs;
}

void PathsModel::clickUse(int db) {
    if (db <= 0 || db >= kDatabaseCount) return;  // the FM database cannot be switched off
    use_[static_cast<std::size_t>(db)] = !use_[static_cast<std::size_t>(db)];
}

bool PathsModel::accept(crv::platform::SettingsStore& store, crv::common::RecentFilesMenu* menu,
                        crv::common::MessagePresenter& presenter) {
    // The state takes the choices before the save is tried, so they stay in use even when saving
    // fails.
    for (int db = 0; db < kDatabaseCount; ++db) {
        *databaseOf(state_, db) = path(db);
        *flagOf(state_, db) = useFlag(db) ? 1 : 0;
    }
    for (int i = kDatabaseCount; i < kPathCount; ++i) *folderField(state_, i) = AddBackslash(path(i));
    // Saved when anything of the group differs from what the file was last
    // given: this dialog's changes, or a change whose save failed (made in
    // this dialog before it was cancelled, or elsewhere).
    if (!crv::common::HasUnsavedSettings(state_, crv::common::SettingsGroup::Paths)) return true;
    bool ok = true;
    if (auto saved = crv::common::SavePaths(state_, store); !saved) {
        crv::common::ShowUnexpectedError(presenter, "frmPaths", saved.error());
        ok = false;
    }
    // The menu is refreshed whether or not the save succeeded, and is skipped when none is given.
    if (menu) menu->UpdateRecentFilesMenu(state_);
    return ok;
}

}  // namespace crv::common::ui
