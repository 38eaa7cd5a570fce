// The navaid search files: the plot file of every facility found, its
// subsets by facility kind, and the paged report.
#include <array>
#include <memory>
#include <optional>

#include "crv/common/error_report.h"
#include "crv/common/file_system.h"
#include "crv/formats/case_file.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/report_pages.h"
#include "crv/formats/search_lines.h"
#include "crv/formats/search_map_files.h"
#include "crv/main/run/run_controller.h"
#include "crv/platform/paths.h"
#include "run_support.h"

namespace crv::main::run {

using crv::formats::textAt;
using detail::StagedFile;
namespace rpt = crv::formats::navaid_report_line;

namespace {
// The seven-space left margin in front of every report line.
const std::string S(7, ' ');

// The sort keys of the search results first, so distinct lines keep their
// order; the rest of the line after them, so identical lines always end up
// next to each other.
constexpr const char* kNavPlotKeys = "10:59:A 1:9:A 60:145:A";
constexpr const char* kNavReportKeys = "15:57:A 1:14:A 58:100:A";
}  // namespace

// Writes five files under OutputFolder, named from the proponent id: nav@, loc@, vor@ and com@
// plot files, plus the nav@ report. Each goes through a StagedFile, and none takes its final name
// until every file has been written. On cancel or any exception, cleanUp discards the staged
// files, removes the target names and sets cancel to -1.
void RunController::WriteNavReports(const SearchParams& record, std::int16_t& total, std::int16_t& cancel) {
    auto& state = *s_.state;
    const std::string id =
        crv::common::safeNamePart(std::string(textAt(state.ProponentRecord, crv::formats::kNavaidSearchFileId)));
    const std::string out = state.OutputFolder;
    const std::array<std::string, 4> prefixes = {"nav@", "loc@", "vor@", "com@"};
    std::array<std::string, 5> targets;
    for (std::size_t i = 0; i < 4; ++i) targets[i] = out + prefixes[i] + id + ".plt";
    targets[4] = out + "nav@" + id + ".txt";

    std::array<std::unique_ptr<StagedFile>, 5> files;
    // Removing the targets as well means a failed run also leaves no same-named files from an
    // earlier search.
    auto cleanUp = [&] {
        cancel = -1;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i]) files[i]->discard();
            crv::platform::removeFile(targets[i]);
        }
    };
    try {
        const std::string src1 = state.TempFolder + crv::formats::kFirstSearchFile;
        const std::string src2 = state.TempFolder + crv::formats::kSecondSearchFile;
        s_.engine->SortFile(src1, kNavPlotKeys, 145);
        const auto lines = detail::readLines(src1);
        for (std::size_t i = 0; i < 4; ++i) files[i] = std::make_unique<StagedFile>(targets[i]);
        // The four plot files as the search-file unit puts them together:
        // every facility, then its subset by service-volume type.
        std::array<crv::formats::NavaidSearchFile, 4> plots;
        // The step count is two per expected facility plus 15. Ten of those steps are skipped
        // between the plot pass and the report pass.
        detail::ProgressSteps steps(*s_.progress, 2 * static_cast<std::int32_t>(total) + 15, 5, cancelRequested_);
        std::int32_t written = 0;
        std::array<int, 4> perFile{};
        std::optional<std::string> previous;
        for (const auto& line : lines) {
            // Sorting puts identical lines next to each other, so comparing with the previous line
            // drops duplicates. Progress still advances for every line read.
            if (!previous || line != *previous) {
                plots[0].facilityLines.push_back(line);
                ++written;
                previous = line;
                const int type = crv::formats::serviceVolumeType(line);
                // Types up to 4 go to loc@, 5 to 7 to vor@, and 8 and above to com@. A type-6 line
                // therefore lands in nav@ and vor@.
                const std::size_t subset = type <= 4 ? 1 : (type <= 7 ? 2 : 3);
                plots[subset].facilityLines.push_back(line);
                ++perFile[subset];
            }
            if (steps.advance()) return cleanUp();
        }
        // More distinct lines than 32767 would not fit the 16-bit total handed back.
        if (written > 32767) throw detail::RunError("Overflow: more than 32767 facilities found.");
        for (std::size_t i = 0; i < 4; ++i) {
            plots[i].proponentRecord = state.ProponentRecord;
            // Each plot file gets the proponent record too, written by the search-file unit after
            // its facility lines.
            for (const auto& plotLine : crv::formats::navaidSearchFileLines(plots[i])) files[i]->writeLine(plotLine);
            files[i]->close();
        }

        s_.engine->SortFile(src2, kNavReportKeys, 100);
        const auto reportLines = detail::readLines(src2);
        files[4] = std::make_unique<StagedFile>(targets[4]);
        StagedFile& report = *files[4];
        report.writeLine(S + "Circular Search Centered on  " + crv::formats::FormatLatLon(record.centreLatitude, 1, 1) +
                         "   " + crv::formats::FormatLatLon(record.centreLongitude, 2, 1));
        report.writeLine("");
        report.writeLine(S + "Search Radius =" + detail::printNumber(record.radiusNmi) + "Nautical Miles");
        report.writeLine("");
        report.writeLine("");
        // The five header lines above count toward the first page. A heading block adds 3 lines,
        // each entry adds 2 (a blank and the facility line), and a non-blank name/state line adds
        // 1 more.
        int pageLines = 5;
        bool newPage = true;
        std::optional<std::string> previousReport;
        steps.skip(10);
        for (const auto& line : reportLines) {
            if (!previousReport || line != *previousReport) {
                if (newPage) {
                    report.writeLine(S + "Idnt   Crs     Freq    Latitude   Longitude   " + "Pwr   Elev   Hdg   Rng");
                    report.writeLine(S + std::string(15, ' ') + "MHz" + std::string(29, ' ') + "W     ft   true   nmi");
                    report.writeLine(S + std::string(68, '_'));
                    pageLines += 3;
                    newPage = false;
                }
                report.writeLine("");
                report.writeLine(S + std::string(textAt(line, rpt::facility)));
                pageLines += 2;
                const std::string nameState(textAt(line, rpt::nameAndState));
                if (nameState.find_first_not_of(' ') != std::string::npos) {
                    report.writeLine(S + nameState);
                    ++pageLines;
                }
                previousReport = line;
            }
            // Once the page limit is reached, a break line is written and counted as 1, and the
            // next entry repeats the column headings.
            if (pageLines >= crv::formats::kSearchReportPageLines) {
                report.writeLine(crv::formats::kPageBreakLine);
                newPage = true;
                pageLines = 1;
            }
            if (steps.advance()) return cleanUp();
        }
        report.close();

        // Everything is written: the files take their names; an empty
        // subset leaves no file behind.
        for (std::size_t i = 0; i < 5; ++i) {
            const auto [folder, name] = crv::platform::splitPath(targets[i]);
            // Removes any file of the same name in other letter case first, since the navaid list
            // finds files regardless of case.
            detail::removeAnyCase(folder, name);
            // An empty subset leaves no file. The nav@ plot file and the report are always
            // committed, even when empty.
            if (i >= 1 && i <= 3 && perFile[i] == 0) {
                files[i]->discard();
                crv::platform::removeFile(targets[i]);
            } else {
                files[i]->commit();
            }
        }
        // The 32767 check above guarantees the count fits in 16 bits.
        total = static_cast<std::int16_t>(written);
        cancel = 0;
    } catch (const std::exception& e) {
        crv::common::ShowUnexpectedError(*s_.messages, "WriteNavReports", e.what());
        cleanUp();
    } catch (...) {
        crv::common::ShowUnexpectedError(*s_.messages, "WriteNavReports", "Unknown error");
        cleanUp();
    }
}

}  // namespace crv::main::run
