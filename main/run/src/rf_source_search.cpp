// The last search of the new-case workflow: the RF sources around the chosen
// navaid, written as the FM search files and a new case data file.
#include <cmath>

#include "crv/common/configuration.h"
#include "crv/common/dialog_services.h"
#include "crv/common/error_report.h"
#include "crv/common/file_system.h"
#include "crv/formats/case_file.h"
#include "crv/formats/numbers.h"
#include "crv/formats/search_lines.h"
#include "crv/main/run/run_controller.h"
#include "crv/main/run/search_area.h"
#include "crv/platform/paths.h"
#include "run_guard.h"
#include "run_support.h"

namespace crv::main::run {

using crv::common::Message;
using crv::common::MessageIcon;
using crv::formats::textAt;
using detail::kCR;
namespace nav = crv::formats::navaid_line;

namespace {

// Picks the default file name's ending from the service-volume type: types up to 4 give
// "_loc.dat", 5 to 7 give "_vor.dat", and 8 or above give "_com.dat". For example, type 6 passes
// the first test and stops at the second.
const char* fileSuffix(int svType) {
    if (svType <= 4) return "_loc.dat";
    if (svType <= 7) return "_vor.dat";
    return "_com.dat";
}

}  // namespace

// count reports how many RF source lines the new case received. It is zeroed first, stays zero on
// every early return, cancel or error, and takes the written count only at the very end.
void RunController::SearchForRFSources(std::int32_t& count) {
    count = 0;
    RunGuard guard(*this);
    if (!guard.ok()) return;
    if (!crv::common::EnsureTempFolder(*s_.state, *s_.messages)) return;
    auto& state = *s_.state;
    auto& progress = *s_.progress;
    const std::string pattern = state.TempFolder + crv::formats::kSearchFilesPattern;
    bool progressShown = false;
    // This is the common exit for a database search that did not finish, a cancelled write and any
    // exception. It removes the progress display only if it was shown, deletes the search files
    // matching the pattern and puts count back to zero.
    auto finish = [&] {
        if (progressShown) progress.Remove();
        crv::common::DeleteFiles(pattern);
        count = 0;
    };
    try {
        std::int16_t svType = static_cast<std::int16_t>(crv::formats::serviceVolumeType(state.NavaidRecord));
        // The back-course flag's digit, the record's last column.
        const int backCourseDigit = crv::formats::navaid_record::backCourse.last;
        // The flag is true only when that single column holds "1"; anything else, a blank
        // included, counts as no back course.
        const bool backCourse = textAt(state.NavaidRecord, {backCourseDigit, backCourseDigit}) == "1";
        float radius = 30.0f;

        // The parameters dialog is asked only for the SCI model or for types other than 4 and 8.
        // Otherwise the search keeps the 30 nmi radius set above.
        if (state.ModelType == "SCI" || (svType != 4 && svType != 8)) {
            bool canceled = false;
            s_.questions->GetParams(backCourse, svType, radius, canceled);
            // Cancelling the dialog returns before any file is deleted or written, with count
            // still zero.
            if (canceled) return;
        }
        if (svType == 7) {
            Message note;
            note.text = std::string(" High-Altitude VORs are modeled only ") + kCR +
                        " to 40 nautical miles radius and " + kCR + " 18,000 feet above ground level. ";
            note.title = "Note";
            s_.messages->present(note);
        }
        const double course = crv::formats::Val(textAt(state.NavaidRecord, nav::runwayHeading));
        if (svType < 5 && course < 0) {
            // A blank database bearing: the search cannot lie along the course.
            Message warn;
            warn.text = " The course of navaid " + std::string(textAt(state.NavaidRecord, nav::identifier)) +
                        " is not known. " + kCR + " The search covers a circle around the navaid. ";
            warn.title = "Warning";
            warn.icon = MessageIcon::Exclamation;
            s_.messages->present(warn);
        } else if (svType == 2 || svType == 3) {
            const long turned = std::lround(crv::formats::roundHalfEven(course + 180.0)) % 360;
            crv::formats::putText(state.NavaidRecord, nav::runwayHeading,
                                  crv::formats::FormatField(static_cast<double>(turned), 3, 0));
        }
        // The record is made to carry, as a two-column field, the type that the area, the notes
        // and the file suffix are chosen by.
        crv::formats::putText(state.NavaidRecord, nav::serviceVolumeType, crv::formats::FormatField(svType, 2, 0));

        SearchParams record{};
        bool inside = true;
        SetSearchArea(*s_.engine, svType, radius, state.ProponentRecord, state.NavaidRecord, inside, record);
        // When the proponent lies outside the area, the run stops before the save dialog. SCI
        // users get the extra hint to change the navaid or the radius.
        if (!inside) {
            Message warn;
            warn.text =
                std::string(" The proponent is not within the search radius ") + kCR + " of the selected navaid. ";
            if (state.ModelType == "SCI")
                warn.text += std::string(1, kCR) + kCR + " Select a different navaid or increase the " + kCR +
                             " search radius. ";
            warn.title = "Warning";
            warn.icon = MessageIcon::Exclamation;
            s_.messages->present(warn);
            return;
        }

        SaveFileRequest request;
        request.title = "Save Data File As";
        request.filter = "Data Files (*.dat)|*.dat";
        request.defaultExt = ".dat";
        request.initialDir = state.DataFolder;
        request.fileName =
            crv::common::safeNamePart(std::string(textAt(state.NavaidRecord, nav::identifier))) + fileSuffix(svType);
        const std::string fullPath = s_.questions->SaveFileAs(request);
        const std::string title = crv::platform::splitPath(fullPath).name;
        // A path with no name part ends the run before any search file is touched.
        if (title.empty()) return;

        // Search files left by an earlier run are deleted, so the databases searched below do not
        // start from them.
        crv::common::DeleteFiles(pattern);
        const std::string header = std::string("Searching for potential sources of interference:") + kCR + kCR;
        std::int32_t total = 0;
        // Each row holds a database code, its progress text, whether it is searched, and a
        // reference to its path in the shared state. FCC is always searched; QVA and COM only when
        // their settings are positive.
        struct Search {
            std::int16_t database;
            const char* text;
            bool used;
            const std::string& path;
        } searches[] = {{CRV_DB_FM, "Searching FCC database...", true, state.FCCDatabase},
                        {CRV_DB_NAVAID, "Searching QVA database...", state.UseQVADB > 0, state.QVADatabase},
                        {CRV_DB_COM, "Searching COM database...", state.UseCOMDB > 0, state.COMDatabase}};
        detail::IncompleteRecords incomplete;
        for (const auto& search : searches) {
            if (!search.used) continue;
            progress.Initialize(header + search.text);
            progressShown = true;
            std::int16_t status = 0, hits = 0;
            s_.engine->SearchDB(search.database, record, progressFunction(), status, hits);
            // Any status other than done, such as a cancel answered through progressFunction,
            // drops every search file through finish.
            if (status != CRV_STATUS_DONE) return finish();
            total += hits;
            // Only databases whose search ended well are checked; their incomplete records are
            // shown together in one box after the loop.
            incomplete.check(search.database, search.path);
        }
        incomplete.warn(*s_.messages);
        // 32767 is the largest std::int16_t, the type in which WriteRFSrcReports hands its count
        // back.
        if (total > 32767) throw detail::RunError("Overflow: more than 32767 RF sources found.");
        if (total == 0) {
            progress.Remove();
            progressShown = false;
            Message none;
            none.text = std::string(" No RF sources found. ") + kCR + " Modify selected navaid or search parameters. ";
            none.title = "Simulation Search";
            none.icon = MessageIcon::Exclamation;
            s_.messages->present(none);
            crv::common::DeleteFiles(pattern);
            return;
        }

        progress.Initialize(header + "Writing output files...");
        std::int32_t n = total;
        bool cancel = false;
        // n goes in as the total number of hits and comes back as the number of lines written.
        // That number can differ, since lines at the navaid's frequency or repeating the previous
        // line's first 52 columns are skipped and the proponent may be added. cancel comes back
        // true after the writer has already reported the problem and discarded its files.
        writeRFSrcReportsToCase(record, radius, n, cancel, fullPath);
        if (cancel) return finish();

        // The new case exists: only now do the settings name it.
        state.CaseFile = title;
        // The folder is the path with the name cut off: "/cases/abc_vor.dat" with title
        // "abc_vor.dat" gives "/cases/".
        state.DataFolder = fullPath.substr(0, fullPath.size() - title.size());
        (void)crv::common::SavePaths(state, *s_.settings);
        crv::common::AddRecentFile(state, state.DataFolder + state.CaseFile, *s_.settings, s_.recentMenu);

        // One source reads "One RF source found."; for example, 12 reads "12 RF sources found."
        progress.FinalMsg(n == 1 ? std::string("One RF source found.") : detail::countText(n) + " RF sources found.");
        progress.Remove();
        progressShown = false;
        s_.processEvents();
        crv::common::DeleteFiles(pattern);
        count = n;
    } catch (const std::exception& e) {
        crv::common::ShowUnexpectedError(*s_.messages, "SearchForRFSources", e.what());
        finish();
    } catch (...) {
        crv::common::ShowUnexpectedError(*s_.messages, "SearchForRFSources", "Unknown error");
        finish();
    }
}

}  // namespace crv::main::run
