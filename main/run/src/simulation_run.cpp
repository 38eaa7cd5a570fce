// One simulation run of a case data file, and the printing of its results.
#include "crv/binding/run_sequence.h"
#include "crv/common/data_file_upgrade.h"
#include "crv/common/error_report.h"
#include "crv/common/file_descriptions.h"
#include "crv/common/file_system.h"
#include "crv/common/output_housekeeping.h"
#include "crv/common/text_utils.h"
#include "crv/formats/case_data_file.h"
#include "crv/formats/case_file.h"
#include "crv/formats/result_names.h"
#include "crv/formats/run_mark.h"
#include "crv/main/run/run_controller.h"
#include "crv/platform/folder_lock.h"
#include "run_guard.h"
#include "run_support.h"

namespace crv::main::run {

using crv::common::Message;
using crv::common::MessageIcon;
using detail::kCR;

namespace {

// "No", "One case of" or the count and " cases of".
std::string casesPrefix(std::int16_t cases) {
    if (cases == 0) return "No";
    if (cases == 1) return "One case of";
    return detail::countText(cases) + " cases of";
}

}  // namespace

void RunController::RunSimulation(const std::string& runFolder, const std::string& caseFile) {
    RunGuard guard(*this);
    if (!guard.ok()) return;
    const std::string folder = crv::common::AddBackslash(runFolder);
    // Until the run has begun in the folder (its case copy being put in
    // place), what the folder holds is not this run's.
    notStartedIn_ = folder;
    auto& progress = *s_.progress;
    // One run at a time in a folder, whichever program or driver runs it:
    // two would write their sections into one report. The command that
    // cleared the folder for this run may hold its lock already, from its
    // clean-up on, so that no other run starts in between: the run goes on
    // under that lock.
    crv::platform::FolderLock folderLock;
    if (!folderLock.tryLock(folder) && !crv::platform::heldByThisProcess(folder)) {
        Message busy;
        busy.text = crv::common::folderInUseText(folder);
        busy.title = "Run Simulation";
        busy.icon = MessageIcon::Exclamation;
        s_.messages->present(busy);
        return;
    }
    bool shown = false;
    auto endPath = [&] {
        crv::common::DeleteFiles(folder + crv::formats::kGroundReportName);
        if (shown) progress.Remove();
    };
    try {
        const std::string path = s_.state->DataFolder + caseFile;
        // Read once: an earlier layout is brought to the current one on disk
        // (its backup beside it) before the copy is made of it.
        const auto read = crv::formats::readCaseFile(path);
        if (!read) throw detail::RunError("Cannot read " + path + ": " + read.error());
        if (auto upgraded = crv::common::UpgradeDataFile(path, *read); !upgraded)
            throw detail::RunError(upgraded.error());
        const std::vector<std::string>& lines = *read->lines;

        const std::string header = "Running simulation for " + caseFile + ":" + kCR + kCR;
        std::int16_t status = 0, cases = 0;
        std::int32_t points = 0, combinations = 0;
        using crv::binding::StepEnd;
        // A Cancel the engine did not see (clicked as a step ended) still
        // stops the run: no later step starts.
        auto next = [&] { return progress.Canceled() ? StepEnd::Stop : StepEnd::Next; };
        auto done = [&] { return status == CRV_STATUS_DONE && !progress.Canceled(); };

        crv::binding::RunPlan plan;
        plan.folder = folder;
        plan.caseName = caseFile;
        plan.placeCase = [&] {
            notStartedIn_.clear();
            detail::removeAnyCase(folder, crv::formats::kCaseCopyName);
            detail::writeCaseCopy(path, *read, folder + crv::formats::kCaseCopyName);
        };
        plan.steps.emplace_back([&] {
            progress.Initialize(header + "Generating grid of receiver positions...");
            shown = true;
            s_.engine->Grid(folder, progressFunction(), status, points);
            if (!done()) return StepEnd::Stop;
            if (points == 0) {
                progress.Remove();
                shown = false;
                Message m;
                m.text = " No grid points generated. ";
                m.title = "Error";
                m.icon = MessageIcon::Exclamation;
                s_.messages->present(m);
                return StepEnd::Stop;
            }
            progress.FinalMsg(points == 1 ? std::string("One grid point generated.")
                                          : detail::countText(points) + " grid points generated.");
            return next();
        });
        plan.steps.emplace_back([&] {
            progress.Initialize(header + "Checking for A2 and/or B2 interference...");
            s_.engine->Evaluate(folder, progressFunction(), status, cases);
            if (!done()) return StepEnd::Stop;
            if (cases == 0)
                progress.FinalMsg("No A2/B2 interference found.");
            else if (cases == 1)
                progress.FinalMsg("One case of A2/B2 interference found.");
            else
                progress.FinalMsg(detail::countText(cases) + " cases of A2/B2 interference found.");
            return next();
        });
        // The two B1 steps differ only in their texts and export.
        using B1Export = void (crv::binding::EngineApi::*)(const std::string&, const crv::binding::Progress&,
                                                           std::int16_t&, std::int16_t&, std::int32_t&);
        auto b1Step = [&](const char* checking, const char* found, B1Export evaluate) {
            return [&, checking, found, evaluate] {
                progress.Initialize(header + checking);
                (s_.engine->*evaluate)(folder, progressFunction(), status, cases, combinations);
                if (!done()) return StepEnd::Stop;
                progress.FinalMsg(casesPrefix(cases) + found + kCR + "in " + detail::countText(combinations) +
                                  " intermod combinations.");
                return next();
            };
        };
        plan.steps.emplace_back(b1Step("Checking for two-signal B1 interference...",
                                       " two-signal B1 interference found", &crv::binding::EngineApi::B1_2Sig));
        plan.steps.emplace_back(b1Step("Checking for three-signal B1 interference...",
                                       " three-signal B1 interference found", &crv::binding::EngineApi::B1_3Sig));
        plan.steps.emplace_back([&] {
            // The ground step belongs to a VHF COM facility (type 8 on the navaid line).
            const std::string navaidLine = lines.size() >= 2 ? lines[1] : std::string();
            if (crv::formats::serviceVolumeType(navaidLine) != 8) return StepEnd::Next;
            progress.Initialize(header + "Checking for interference at ground facility...");
            s_.engine->GrndCOM(folder, progressFunction(), status, cases);
            if (!done()) return StepEnd::Stop;
            progress.FinalMsg(casesPrefix(cases) + " interference found" + kCR + "at the ground facility location.");
            return StepEnd::Next;
        });

        const crv::binding::RunEnd end = crv::binding::runInFolder(plan);
        endPath();
        if (!end.message.empty()) {
            // The folder was left as it was, or the run stopped short and
            // keeps its mark; either way the user learns which file and why.
            Message m;
            m.text = " " + end.message + " ";
            m.title = "Run Simulation";
            m.icon = MessageIcon::Exclamation;
            s_.messages->present(m);
        }
    } catch (const std::exception& e) {
        crv::common::ShowUnexpectedError(*s_.messages, "RunSimulation", e.what());
        endPath();
    } catch (...) {
        crv::common::ShowUnexpectedError(*s_.messages, "RunSimulation", "Unknown error");
        endPath();
    }
}

void RunController::PrintResults(const std::string& runFolder) {
    const std::string folder = crv::common::AddBackslash(runFolder);
    // Each report and plot a run leaves is whole in itself, so on paper the
    // results of a run that stopped short would pass for a finished run's.
    // The folder's run mark tells them apart, as it does on screen; the user
    // learns which folder was left unprinted and where its results can
    // still be seen.
    auto printsNothing = [&](const std::string& text) {
        s_.messages->present({text, "Print Results", MessageIcon::Exclamation});
    };
    // The run was refused and has said why; what the folder holds is an
    // earlier run's, which Run and Print was not asked for.
    if (notStartedIn_ == folder)
        return printsNothing(" The run in " + folder + " did not start, so nothing was printed. ");
    if (crv::formats::holdsRunMark(folder))
        return printsNothing(" The run in " + folder + " did not finish, so its results were not printed. " + kCR +
                             " File > Display Results shows them, marked as an unfinished run. ");
    const auto reports = crv::common::FindEntries(folder, crv::formats::kReportName);
    for (const auto& e : reports) {
        if (e.isFolder) continue;
        if (!s_.viewers.DisplayReports) throw detail::RunError("The report viewer is not available.");
        s_.viewers.DisplayReports(folder, e.name, true);
        break;
    }
    std::string plots;
    for (const auto& e : crv::common::FindEntries(folder, "*.plt")) {
        if (e.isFolder || crv::common::isSearchFileName(e.name)) continue;
        plots += e.name + "|";
    }
    if (plots.empty()) return;
    plots.pop_back();
    if (!s_.viewers.DisplayPlots) throw detail::RunError("The plot window is not available.");
    s_.viewers.DisplayPlots(folder, plots, true);
}

}  // namespace crv::main::run
