/*
 * Backs a file chooser dialog whose kind, 1 to 7, picks its caption, file types, starting type,
 * starting folder and a flag from kKinds. start() sets the kind and returns the folder to open.
 * selectFolder() then has fill() list the matching regular files, and sortItems() orders them and
 * finds the report row. columnClicked() re-sorts the list, initialRow() picks the first selection,
 * and accept() joins the chosen names. saveState() records the kind, folder, type and row, so that
 * a later start() with reload brings them back. Every step shares kind_, typeIndex_, the sort
 * column and order, items_ and rfiTxtRow_.
 */
#include "crv/common/ui/file_browser_model.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "crv/common/file_system.h"
#include "crv/common/text_utils.h"
#include "crv/formats/case_data_file.h"
#include "crv/formats/numbers.h"
#include "crv/formats/result_names.h"
#include "crv/formats/run_mark.h"
#include "crv/platform/numbers.h"

namespace crv::common::ui {

namespace {

using crv::common::AddBackslash;
using crv::common::equalsNoCase;
using crv::platform::twoDigits;

// Shared by kinds 3 and 4: index 0 lists reports and the higher indices list plots, which is what
// setTypeIndex uses to move between the two kinds.
const std::vector<FileType> kResultTypes = {
    {"Report files (*.txt)", "*.txt"},
    {"Simulation plots (*.plt)", "*.plt"},
    {"Receiver positions (*.plx)", "*.plx"},
    {"Antenna patterns (*.ptx)", "*.ptx"},
    {"All plot files (*.plt, *.plx, *.ptx)", "*.plt;*.plx;*.ptx"},
};

// Indexed by kind minus one; kinds 3 and 4 differ only in their starting type, 0 and 1.
const KindSetup kKinds[] = {
    {" Select a Data File to Edit", {{"Data files (*.dat)", "*.dat"}}, 0, StartFolder::Data, false},
    {" Select Simulation Data Files", {{"Valid data files (*.dat)", "*.dat"}}, 0, StartFolder::Data, true},
    {" Select Reports or Plots to Display", kResultTypes, 0, StartFolder::Output, true},
    {" Select Reports or Plots to Display", kResultTypes, 1, StartFolder::Output, true},
    {" Select a Pattern File to Edit", {{"Radiation patterns (*.pat)", "*.pat"}}, 0, StartFolder::User, false},
    {" Select a Calibration Data File to Edit", {{"Calibration data (*.cal)", "*.cal"}}, 0, StartFolder::User, false},
    {" Select a Receiver Points File to Edit",
     {{"Receiver test points (*.pts)", "*.pts"}},
     0,
     StartFolder::User,
     false},
};

// localtime_r fills the caller's tm rather than a shared buffer; a failed conversion returns
// false, and the formatters then give empty text.
bool localTime(std::time_t t, std::tm& out) { return ::localtime_r(&t, &out) != nullptr; }

// Names as the list compares them: letter case aside, then as spelled.
bool nameLess(const std::string& a, const std::string& b) {
    // For example, "b.txt" and "A.txt" compare as "B.TXT" and "A.TXT", so "A.txt" comes first; "a"
    // and "A" are equal once uppercased, so the byte order puts "A" first.
    const std::string ua = crv::common::upperAscii(a);
    const std::string ub = crv::common::upperAscii(b);
    if (ua != ub) return ua < ub;
    return a < b;
}

}  // namespace

bool isValidKind(int kind) { return kind >= kFirstKind && kind <= kLastKind; }

// An invalid kind falls back to entry 0, the setup of kind 1.
const KindSetup& kindSetup(int kind) { return kKinds[isValidKind(kind) ? kind - 1 : 0]; }

// Kind 3, like any kind not named here, shows the description and the date only.
std::vector<BrowserColumn> columnsOf(int kind) {
    switch (kind) {
        case 1:
        case 2: return {BrowserColumn::FileName, BrowserColumn::DateTime, BrowserColumn::Size};
        case 4: return {BrowserColumn::FileName, BrowserColumn::Description, BrowserColumn::Size};
        default: return {BrowserColumn::FileName, BrowserColumn::Description, BrowserColumn::Date};
    }
}

std::string columnTitle(BrowserColumn column) {
    switch (column) {
        case BrowserColumn::FileName: return "File Name";
        case BrowserColumn::Description: return "Description";
        case BrowserColumn::DateTime: return "Date and Time";
        case BrowserColumn::Date: return "Date";
        case BrowserColumn::Size: return "Size (byt)";
    }
    return {};
}

// Matches the columns that columnsOf gives each kind, so the starting sort column is always one
// that is shown.
BrowserColumn startSortColumn(int kind) {
    if (kind == 1 || kind == 2) return BrowserColumn::DateTime;
    if (kind == 4) return BrowserColumn::Size;
    return BrowserColumn::FileName;
}

// Only a name sort starts ascending, so dates and sizes start with the newest or largest first.
bool startSortAscending(int kind) { return startSortColumn(kind) == BrowserColumn::FileName; }

std::string formatDate(std::time_t t) {
    std::tm tm{};
    if (!localTime(t, tm)) return {};
    // tm_mon counts from 0 and tm_year from 1900, so March 2024 gives month 2 + 1 = 3 and year 124
    // % 100 = 24.
    return twoDigits(tm.tm_mon + 1) + "/" + twoDigits(tm.tm_mday) + "/" + twoDigits(tm.tm_year % 100);
}

std::string formatDateTime(std::time_t t) {
    std::tm tm{};
    if (!localTime(t, tm)) return {};
    // Hour 0 shows as 12 am, 12 as 12 pm and 13 as 1 pm.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    return formatDate(t) + "  " + twoDigits(hour12) + ":" + twoDigits(tm.tm_min) + (tm.tm_hour < 12 ? " am" : " pm");
}

// A file that cannot be read counts as unfinished, so kind 2 leaves it out.
bool isFinishedCaseFile(const std::string& path) {
    const auto file = crv::formats::readCaseFile(path);
    return file && file->checked;
}

// An invalid kind becomes 1. Reload happens only when a state was saved for this same kind; it
// then keeps the current sort column and order and returns the saved folder. Otherwise the type
// and sort start afresh and the folder comes from the application state. In both cases the list is
// left empty until selectFolder() fills it.
std::string FileBrowserModel::start(int kind, bool reload) {
    if (!isValidKind(kind)) kind = 1;
    reload_ = reload && saved_.valid && saved_.kind == kind;
    items_.clear();
    rfiTxtRow_ = -1;
    if (reload_) {
        kind_ = saved_.kind;
        typeIndex_ = saved_.typeIndex;
        return saved_.folder;
    }
    kind_ = kind;
    const KindSetup& setup = kindSetup(kind);
    typeIndex_ = setup.startType;
    restartSort();
    switch (setup.folder) {
        case StartFolder::Data: return state_.DataFolder;
        case StartFolder::Output: return state_.OutputFolder;
        case StartFolder::User: return state_.UserFolder;
    }
    return state_.DataFolder;
}

void FileBrowserModel::restartSort() {
    sortColumn_ = startSortColumn(kind_);
    ascending_ = startSortAscending(kind_);
}

// The index is checked against the current kind's types. Choosing a plot type in kind 3 turns it
// into kind 4, and choosing the report type in kind 4 turns it back. Each switch resets the sort,
// because the two kinds show different columns. The list is always refilled, and the return value
// tells whether the kind, and with it the columns, changed.
bool FileBrowserModel::setTypeIndex(int index) {
    const int count = static_cast<int>(kindSetup(kind_).types.size());
    if (index < 0 || index >= count) return false;
    typeIndex_ = index;
    bool switched = false;
    if (kind_ == 3 && index > 0) {
        kind_ = 4;
        switched = true;
    } else if (kind_ == 4 && index == 0) {
        kind_ = 3;
        switched = true;
    }
    if (switched) {
        restartSort();
        // The station names are read for both kinds; nothing more to read.
    }
    fill();
    return switched;
}

void FileBrowserModel::selectFolder(const std::string& folder) {
    // The trailing separator lets fill() append file names straight to the path.
    selPath_ = AddBackslash(folder);
    // Station names are read before fill() because the descriptions and tooltips of the result
    // kinds are built from them.
    if (kind_ == 3 || kind_ == 4) crv::common::ReadStationNames(stations_, selPath_);
    fill();
}

// Names come back in directory order, unsorted; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> subfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    const std::string base = AddBackslash(folder);
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;  // hidden, and "." and ".."
        // Entries typed as links or of unknown type are checked with stat, which follows links, so
        // a link to a folder counts as a folder.
        if (e->d_type == DT_DIR || ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && isFolder(base + e->d_name)))
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

// A failed stat, such as on a missing path, gives false.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FileBrowserModel::fill() {
    items_.clear();
    rfiTxtRow_ = -1;
    unfinishedRun_ = false;
    // With no folder chosen, the list stays empty and no run is flagged as unfinished.
    if (selPath_.empty()) return;
    // The results of a run that did not finish are listed as they are, each
    // with a note: a report cut after a section reads like a whole one.
    unfinishedRun_ = (kind_ == 3 || kind_ == 4) && crv::formats::holdsRunMark(selPath_);

    // One pass over the folder; each pattern piece then picks its names in
    // directory order, so the running keys follow the pieces as listed.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(selPath_.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            // Only entries already typed as folders are dropped here; everything else is checked
            // with stat below.
            if (e->d_type == DT_DIR) continue;
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            names.push_back(std::move(name));
        }
        ::closedir(dir);
    }

    // The pattern of the current type, e.g. "*.plt;*.plx;*.ptx", is split at ';'. taken keeps a
    // name that matches two pieces from being listed twice. The keys count up in the order the
    // pieces take the names, so every .plt file gets a lower key than every .plx file.
    std::string_view patterns = kindSetup(kind_).types[static_cast<std::size_t>(typeIndex_)].pattern;
    std::vector<bool> taken(names.size(), false);
    int key = 0;
    for (std::string_view piece = crv::platform::NextToken(";", patterns); !piece.empty();
         piece = crv::platform::NextToken(";", patterns)) {
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (taken[n] || !crv::common::matchesPattern(names[n], piece)) continue;
            const std::string path = selPath_ + names[n];
            struct stat st {};
            // Skipped silently: anything gone or unreadable since the folder was read, and folders.
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // Kind 2 opens each case file and keeps only those that read back as checked.
            if (kind_ == 2 && !isFinishedCaseFile(path)) continue;
            taken[n] = true;
            FileItem item;
            item.name = names[n];
            item.sizeBytes = static_cast<std::int64_t>(st.st_size);
            item.modified = st.st_mtim.tv_sec;
            item.modifiedNs = st.st_mtim.tv_nsec;
            item.key = ++key;
            // Descriptions are built for kinds 3 and up, and tooltips only for kinds 4 and up.
            if (kind_ >= 3) item.description = crv::common::DescribeFile(item.name, stations_);
            // A description "X" becomes "X" followed by a space and the note; an empty one becomes
            // the note alone.
            if (unfinishedRun_ && !crv::common::isSearchFileName(item.name))
                item.description +=
                    (item.description.empty() ? "" : " ") + std::string(crv::formats::kUnfinishedRunNote);
            if (kind_ >= 4) item.tip = crv::common::FileToolTip(selPath_, item.name, stations_);
            items_.push_back(std::move(item));
        }
    }
    sortItems();
}

// Every tie falls back to the name, so the order is total. Descending reverses the whole
// comparator, ties included. The report row is looked up again afterwards, because sorting moves
// it.
void FileBrowserModel::sortItems() {
    const BrowserColumn column = sortColumn_;
    auto less = [column](const FileItem& a, const FileItem& b) {
        switch (column) {
            case BrowserColumn::FileName: return nameLess(a.name, b.name);
            case BrowserColumn::Description: {
                const std::string ua = crv::common::upperAscii(a.description);
                const std::string ub = crv::common::upperAscii(b.description);
                if (ua != ub) return ua < ub;
                return nameLess(a.name, b.name);
            }
            case BrowserColumn::DateTime:
            case BrowserColumn::Date:
                // The Date column shows only the day but still sorts by the full time, down to the
                // nanosecond.
                if (a.modified != b.modified) return a.modified < b.modified;
                if (a.modifiedNs != b.modifiedNs) return a.modifiedNs < b.modifiedNs;
                return nameLess(a.name, b.name);
            case BrowserColumn::Size:
                if (a.sizeBytes != b.sizeBytes) return a.sizeBytes < b.sizeBytes;
                return nameLess(a.name, b.name);
        }
        return false;
    };
    if (ascending_)
        std::stable_sort(items_.begin(), items_.end(), less);
    else
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const FileItem& a, const FileItem& b) { return less(b, a); });
    // Only kind 3 marks a row: the first item whose name equals kReportName, ignoring letter case.
    rfiTxtRow_ = -1;
    if (kind_ == 3) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (equalsNoCase(items_[i].name, crv::formats::kReportName)) {
                rfiTxtRow_ = static_cast<int>(i);
                break;
            }
    }
}

// Clicking the current column flips the order. A new column starts ascending for name and
// description, and descending for dates and size.
void FileBrowserModel::columnClicked(BrowserColumn column) {
    if (column == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = column;
        ascending_ = column == BrowserColumn::FileName || column == BrowserColumn::Description;
    }
    sortItems();
}

// Gives -1 for an empty list. On a reload, the saved row is used when it is still in range, and 0
// when it is not; a saved -1 falls through to the report row, and then to 0.
int FileBrowserModel::initialRow() const {
    if (items_.empty()) return -1;
    if (reload_ && saved_.selectedIndex >= 0)
        return saved_.selectedIndex < static_cast<int>(items_.size()) ? saved_.selectedIndex : 0;
    if (rfiTxtRow_ >= 0) return rfiTxtRow_;
    return 0;
}

// Sorting and de-duplicating puts the names in list order, each once, and rows out of range are
// skipped. For example, rows {2, 0, 2} give "name0|name2". When no row is valid, selFile_ is
// emptied and the call returns false.
bool FileBrowserModel::accept(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::string joined;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(items_.size())) continue;
        if (!joined.empty()) joined += '|';
        joined += items_[static_cast<std::size_t>(row)].name;
    }
    selFile_ = joined;
    return !selFile_.empty();
}

void FileBrowserModel::cancel() {
    selPath_.clear();
    selFile_.clear();
}

// The row is stored as given, even -1. Clearing reload_ keeps initialRow() from using the saved
// row until the next start() with reload.
void FileBrowserModel::saveState(int selectedRow) {
    saved_.valid = true;
    saved_.kind = kind_;
    // After a cancel SelPath is ""; the folder shown is still the one to come back to.
    if (!selPath_.empty()) saved_.folder = selPath_;
    saved_.typeIndex = typeIndex_;
    saved_.selectedIndex = selectedRow;
    reload_ = false;
}

std::string FileBrowserModel::cellText(const FileItem& item, BrowserColumn column) const {
    switch (column) {
        case BrowserColumn::FileName: return item.name;
        case BrowserColumn::Description: return item.description;
        // The times are shown in local time, and a time that cannot be converted shows as empty.
        case BrowserColumn::DateTime: return formatDateTime(item.modified);
        case BrowserColumn::Date: return formatDate(item.modified);
        // The size is shown as a plain count of bytes.
        case BrowserColumn::Size: return std::to_string(item.sizeBytes);
    }
    return {};
}

}  // namespace crv::common::ui
