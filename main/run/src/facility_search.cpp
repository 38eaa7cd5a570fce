// The first two searches of the new-case workflow: FM stations around the
// site the user entered, then navaid and COM facilities around the proponent.
#include <algorithm>

#include "crv/common/configuration.h"
#include "crv/common/error_report.h"
#include "crv/common/file_system.h"
#include "crv/formats/case_file.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/search_lines.h"
#include "crv/main/run/run_controller.h"
#include "crv/main/run/search_area.h"
#include "crv/platform/text_file.h"
#include "run_guard.h"
#include "run_support.h"

namespace crv::main::run {

using crv::common::Message;
using crv::common::MessageIcon;
using detail::kCR;

namespace {

// Builds the exclamation box used when a search finds nothing.
Message notFound(std::string text, std::string title) {
    Message m;
    m.text = std::move(text);
    m.title = std::move(title);
    m.icon = MessageIcon::Exclamation;
    return m;
}

// The navaid search reaches as far as the widest widened service area that
// can still hold the proponent: a high-altitude VOR's 40 + 30 nmi for the
// navaid database, the largest COM service radius in the COM database + 30
// for the COM database; never less than 60 nmi.
constexpr float kNavaidSearchFloor = 60.0f;
// The same 30 nmi limit the selection lists apply around each facility.
constexpr double kSelectionLimitNmi = 30.0;

// Starts at the 60 nmi floor and keeps the largest widenedReachNmi over service-volume types 0 to
// 7, each taken with a service radius of 0.
float navaidSearchRadius() {
    double reach = kNavaidSearchFloor;
    for (std::int16_t type = 0; type <= 7; ++type)
        reach = std::max(reach, widenedReachNmi(type, 0.0, kSelectionLimitNmi));
    return static_cast<float>(reach);
}

// Type 8 with the largest COM service radius read from the COM database, but never below the 60
// nmi floor.
float comSearchRadius(const std::string& comDatabase) {
    return static_cast<float>(std::max<double>(
        kNavaidSearchFloor, widenedReachNmi(8, largestComServiceRadiusNmi(comDatabase), kSelectionLimitNmi)));
}

}  // namespace

// count is cleared first, so every early return and every failure reports 0. When RunGuard refuses
// the call, no files or progress are touched.
void RunController::SearchForProponents(float latitude, float longitude, float radiusNmi, std::int32_t& count) {
    count = 0;
    RunGuard guard(*this);
    if (!guard.ok()) return;
    if (!crv::common::EnsureTempFolder(*s_.state, *s_.messages)) return;
    auto& progress = *s_.progress;
    const std::string temp = s_.state->TempFolder;
    // Only "RfiSrch1.tmp" is read afterwards (by the proponent selection);
    // the report lines of the FM search are never left behind.
    auto abort = [&] {
        progress.Remove();
        crv::common::DeleteFiles(temp + crv::formats::kSearchFilesPattern);
        count = 0;
    };
    try {
        progress.Initialize(std::string(1, kCR) + "Searching for FM facilities...");
        // Removes search files left by an earlier search, so the selection cannot read stale
        // results.
        crv::common::DeleteFiles(temp + crv::formats::kSearchFilesPattern);
        SearchParams record{};
        record.option = 1;
        record.centreLatitude = latitude;
        record.centreLongitude = longitude;
        record.radiusNmi = radiusNmi;
        std::int16_t status = 0, hits = 0;
        s_.engine->SearchDB(CRV_DB_FM, record, progressFunction(), status, hits);
        // Any status other than done, whether cancelled or failed, ends the search with count 0.
        if (status != CRV_STATUS_DONE) return abort();
        detail::IncompleteRecords incomplete;
        incomplete.check(CRV_DB_FM, s_.state->FCCDatabase);
        incomplete.warn(*s_.messages);
        // The second search file is deleted even when there are hits, since only the first is kept
        // for the selection.
        crv::platform::removeFile(temp + crv::formats::kSecondSearchFile);
        // No hits: the first file goes too, and the user is told to change the parameters or enter
        // the site by hand.
        if (hits <= 0) {
            crv::platform::removeFile(temp + crv::formats::kFirstSearchFile);
            progress.Remove();
            s_.messages->present(notFound(std::string(" No FM facilities found. ") + kCR + kCR +
                                              " Modify search parameters " + kCR + " or select Manual Entry. ",
                                          "Proponent Search"));
            return;
        }
        // For example, 1 hit reads "One FM facility found.", while 12 reads countText(12) followed
        // by " FM facilities found."
        progress.FinalMsg(hits == 1 ? std::string("One FM facility found.")
                                    : detail::countText(hits) + " FM facilities found.");
        progress.Remove();
        // count is set only here, after the final message, so a nonzero count always means the
        // first search file holds the hits.
        count = hits;
    } catch (const std::exception& e) {
        crv::common::ShowUnexpectedError(*s_.messages, "SearchForProponents", e.what());
        abort();
    } catch (...) {
        crv::common::ShowUnexpectedError(*s_.messages, "SearchForProponents", "Unknown error");
        abort();
    }
}

void RunController::SearchForNavaids(std::int32_t& count) {
    count = 0;
    RunGuard guard(*this);
    if (!guard.ok()) return;
    if (!crv::common::EnsureTempFolder(*s_.state, *s_.messages)) return;
    auto& progress = *s_.progress;
    auto& state = *s_.state;
    const std::string pattern = state.TempFolder + crv::formats::kSearchFilesPattern;
    auto abort = [&] {
        progress.Remove();
        crv::common::DeleteFiles(pattern);
        count = 0;
    };
    try {
        SearchParams record{};
        record.option = 1;
        namespace src = crv::formats::rf_source_line;
        // The centre is read from the proponent record's latitude and longitude columns, as laid
        // out for RF source lines.
        record.centreLatitude =
            static_cast<float>(crv::formats::ParseLatLon(crv::formats::textAt(state.ProponentRecord, src::latitude)));
        record.centreLongitude =
            static_cast<float>(crv::formats::ParseLatLon(crv::formats::textAt(state.ProponentRecord, src::longitude)));
        crv::common::DeleteFiles(pattern);
        const std::string header = std::string("Searching for navaid facilities:") + kCR + kCR;

        std::int32_t navHits = 0, comHits = 0;
        float searched = kNavaidSearchFloor;
        detail::IncompleteRecords incomplete;
        // The navaid database is searched only when enabled, and any status other than done aborts
        // the whole search.
        if (state.UseQVADB > 0) {
            progress.Initialize(header + "Searching QVA database...");
            record.radiusNmi = navaidSearchRadius();
            searched = std::max(searched, record.radiusNmi);
            std::int16_t status = 0, hits = 0;
            s_.engine->SearchDB(CRV_DB_NAVAID, record, progressFunction(), status, hits);
            if (status != CRV_STATUS_DONE) return abort();
            navHits = hits;
            incomplete.check(CRV_DB_NAVAID, state.QVADatabase);
        }
        if (state.UseCOMDB > 0) {
            progress.Initialize(header + "Searching COM database...");
            record.radiusNmi = comSearchRadius(state.COMDatabase);
            searched = std::max(searched, record.radiusNmi);
            std::int16_t status = 0, hits = 0;
            s_.engine->SearchDB(CRV_DB_COM, record, progressFunction(), status, hits);
            // Only a cancelled COM search aborts. Any other failure leaves comHits at 0 and keeps
            // the navaid results.
            if (status == CRV_STATUS_CANCELLED) return abort();
            if (status == CRV_STATUS_DONE) {
                comHits = hits;
                incomplete.check(CRV_DB_COM, state.COMDatabase);
            }  // a failed COM search keeps the navaid hits
        }
        incomplete.warn(*s_.messages);
        // searched keeps the largest radius used, never below 60. For example, navaid and COM
        // radii of 70 and 65 print 70.
        record.radiusNmi = searched;  // the report names the widest radius searched
        std::int32_t total = navHits + comHits;
        if (total == 0) {
            progress.Remove();
            s_.messages->present(notFound(
                std::string(" No navaid facilities found. ") + kCR + " Retry search or select 'Manual Entry'. ",
                "Navaid Search"));
        } else {
            progress.Initialize(header + "Writing output files...");
            // WriteNavReports takes 16-bit counts, so a total of 40000 is passed as 32767. The
            // value written back is the number of distinct facilities, which replaces the engine's
            // hit total.
            std::int16_t written = static_cast<std::int16_t>(std::min<std::int32_t>(total, 32767));
            std::int16_t cancel = 0;
            WriteNavReports(record, written, cancel);
            // A cancel or write failure clears the temp files and reports 0, even though
            // facilities were found.
            if (cancel != 0) return abort();
            total = written;
            progress.FinalMsg(total == 1 ? std::string("One navaid facility found.")
                                         : detail::countText(total) + " navaid facilities found.");
            progress.Remove();
            // Lets window events run once the closing result line has been shown.
            s_.processEvents();
        }
        // The temp search files are deleted on success too; the results live in the output-folder
        // files written by WriteNavReports.
        crv::common::DeleteFiles(pattern);
        count = total;
    } catch (const std::exception& e) {
        crv::common::ShowUnexpectedError(*s_.messages, "SearchForNavaids", e.what());
        abort();
    } catch (...) {
        crv::common::ShowUnexpectedError(*s_.messages, "SearchForNavaids", "Unknown error");
        abort();
    }
}

}  // namespace crv::main::run
