/*
 * Turns a list of plot file names into the pages of a plot window and drives building, showing,
 * paging, discarding, cursor readout and print layout. buildPlotPage draws one page on a plot
 * surface with the builder its page kind selects, and folds cancellation and errors into a
 * BuiltPage outcome. PlotWindowController holds pages_ with slot 0 for the legend and the listed
 * files after it, and current_ indexes that vector. Pages are built through a caller-supplied
 * Builder, and failures are reported through a MessagePresenter. Each shown page is stamped from a
 * clock so only the most recently shown drawings are kept.
 */
#include "crv/viewers/plot_window_controller.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "crv/common/drawing/drawing_error.h"
#include "crv/common/error_report.h"
#include "crv/common/file_descriptions.h"
#include "crv/common/math_utils.h"
#include "crv/common/text_utils.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/formats/run_mark.h"

namespace crv::viewers {

using crv::formats::FormatField;
using crv::formats::FormatLatLon;

using namespace crv::common;

// With autoPrint only printOut is set and ask stays false. Otherwise a '|' between names turns on
// printing, ".ptx" in any case turns on decibels, and "Hor" with it turns on polar. For example
// "LOCHORU.PTX" gives decibels, polar and ask, but no printing.
DisplayQuestions displayQuestions(const std::string& fileList, bool autoPrint) {
    DisplayQuestions q;
    if (autoPrint) {
        q.settings.printOut = true;
        return q;
    }
    q.settings.printOut = fileList.find('|') != std::string::npos;
    if (containsNoCase(fileList, ".ptx")) {
        q.settings.decibels = true;
        q.settings.polarPlot = containsNoCase(fileList, "Hor");
    }
    q.ask = q.settings.printOut || q.settings.decibels;
    return q;
}

// The string carries embedded NUL characters, which its size counts: for "Legend" the result is 7
// + 1 + 6 + 1 + 1 = 16 bytes.
std::string metafileDescription(const std::string& title) {
    std::string d = "Corvane";
    d += '\0';
    d += title;
    d += '\0';
    d += '\0';
    return d;
}

namespace {
// The atomic counter starts at 0 and is pre-incremented, so the first id is 1 and 0 stays free for
// discard's "no drawing".
std::uint64_t nextBuildId() {
    static std::atomic<std::uint64_t> id{0};
    return ++id;
}
}  // namespace

// Draws one page and returns it with an outcome. An error gives Failed with the page emptied, and
// a cancel or missing metafile gives Canceled. Only Built pages carry a drawing and a fresh
// buildId.
BuiltPage buildPlotPage(const std::string& folder, const std::string& fileName, bool isLegend, bool decibels,
                        bool polarPlots, PlotSurface surface, const PlotBuildContext& context) {
    BuiltPage out;
    PlotPage& page = out.page;
    // A legend page is named "Legend.plt" whatever fileName holds, and its kind is forced rather
    // than derived from the name.
    page.FileName = isLegend ? std::string("Legend.plt") : fileName;
    page.kind = isLegend ? PageKind::Legend : pageKindOf(fileName);
    bool canceled = false;
    std::string error;
    // The plot and everything drawn so far are released on every path.
    const auto drawn = tryDrawing([&] {
        try {
            auto plot = BeginPlot(surface, true, metafileDescription(isLegend ? "Legend" : fileName));
            switch (page.kind) {
                case PageKind::Legend: canceled = DrawLegend(*plot, context.bands, context.progress); break;
                case PageKind::FacilityMap:
                case PageKind::EmitterMap: {
                    auto map = page.kind == PageKind::FacilityMap
                                   ? PlotFacilityLocations(*plot, folder, fileName, context.airspaceCase,
                                                           context.geodesy, context.progress)
                                   : PlotEmitterLocations(*plot, folder, fileName, context.geodesy, context.progress);
                    // Returning here skips EndPlot, so no metafile is made, and the error set here
                    // decides the outcome below.
                    if (!map) {
                        error = map.error();
                        return;
                    }
                    canceled = map->canceled;
                    page.PlanPanel = map->panel;
                    page.CentreLatitude = map->centreLat;
                    page.CentreLongitude = map->centreLon;
                    break;
                }
                case PageKind::Pattern: {
                    // A pattern is polar only when polar plots were asked for and the name
                    // contains "Hor" in any case.
                    page.Polar = polarPlots && containsNoCase(fileName, "Hor");
                    auto pattern = PlotAntennaPattern(*plot, folder, fileName, page.Polar, decibels, context.progress);
                    if (!pattern) {
                        error = pattern.error();
                        return;
                    }
                    canceled = pattern->canceled;
                    page.PlanPanel = pattern->panel;
                    break;
                }
                case PageKind::Simulation: {
                    auto sim = PlotSimulationFile(*plot, folder, fileName, context.bands, context.progress);
                    if (!sim) {
                        error = sim.error();
                        return;
                    }
                    canceled = sim->canceled;
                    page.PlanPanel = sim->azimuthPanel;
                    page.ProfilePanel = sim->elevationPanel;
                    page.SVType = sim->svType;
                    page.SiteElevation = sim->fieldElevation;
                    page.Heading = sim->course;
                    break;
                }
            }
            // A cancelled builder skips EndPlot, so MetaFile stays empty and the check below
            // yields Canceled.
            if (canceled) return;
            PlotOutput output = EndPlot(std::move(plot));
            page.MetaFile = std::move(output.metafile);
            page.picture = std::move(output.picture);
            page.surface = output.surface;
        } catch (const DrawingError&) {
            throw;
        } catch (const std::exception& e) {
            // A builder's arithmetic failing (a logarithm of nothing, memory)
            // is this page's failure, not the window's.
            error = std::string("The plot \"") + fileName + "\" could not be drawn: " + e.what();
        }
    });
    // The drawing layer knows no file: the message says which plot failed.
    if (!drawn) error = std::string("The plot \"") + fileName + "\" could not be drawn: " + drawn.error();
    // An error outranks cancellation, and the partly filled page (name, panels) is replaced by an
    // empty one.
    if (!error.empty()) {
        out.outcome = BuildOutcome::Failed;
        out.error = error;
        out.page = PlotPage{};
        return out;
    }
    if (canceled || !page.MetaFile) {
        out.outcome = BuildOutcome::Canceled;
        out.page = PlotPage{};
        return out;
    }
    // Only here is the page marked Built and given an id; both failure paths return before this
    // point.
    page.Built = true;
    page.buildId = nextBuildId();
    out.outcome = BuildOutcome::Built;
    return out;
}

// Old drawings are discarded before the list is replaced. resize(1) keeps slot 0 for the legend,
// and empty names are skipped. The unfinished-run mark is read only here, so a mark written later
// is not seen until the next setList.
void PlotWindowController::setList(const std::string& folder, const std::vector<std::string>& names) {
    discardAll();
    pages_.resize(1);
    for (const std::string& name : names) {
        if (name.empty()) continue;
        PlotPage p;
        p.FileName = name;
        p.kind = pageKindOf(name);
        pages_.push_back(std::move(p));
    }
    folder_ = folder;
    unfinishedRun_ = crv::formats::holdsRunMark(folder);
    current_ = PlotCount() > 0 ? 1 : 0;
}

bool PlotWindowController::unfinishedRun() const { return unfinishedRun(current_); }

// The legend (n = 0), an out-of-range n and search-map files never count as results of an
// unfinished run.
bool PlotWindowController::unfinishedRun(int n) const {
    return unfinishedRun_ && n >= 1 && n <= PlotCount() && !crv::common::isSearchFileName(page(n).FileName);
}

std::string PlotWindowController::printNote(int n) const {
    if (!unfinishedRun(n)) return {};
    return crv::formats::withUnfinishedNote(" File:  " + page(n).FileName, true);
}

std::string PlotWindowController::caption() const {
    return crv::formats::withUnfinishedNote(" CRV Plot", unfinishedRun());
}

// An out-of-range n still yields a message, with an empty file name.
std::string PlotWindowController::progressMessage(int n, const std::string& shortFolder) const {
    std::string m = "Processing:  Plot " + std::to_string(n) + " of " + std::to_string(PlotCount());
    m += kCR;
    m += "File:  " + (n >= 1 && n <= PlotCount() ? page(n).FileName : std::string());
    m += kCR;
    m += "Folder:  " + shortFolder;
    return m;
}

void PlotWindowController::report(MessagePresenter& presenter, const std::string& error) {
    presenter.present({error, "CRV Error", MessageIcon::Exclamation, MessageButtons::Ok});
}

// Only the drawing is dropped. Name, kind and panels stay, so the page can be rebuilt when shown
// again.
void PlotWindowController::discard(PlotPage& page) {
    page.Built = false;
    page.MetaFile.reset();
    page.picture = Recording{};
    page.buildId = 0;
}

// The Busy guard sets busy_ and clears it on every exit, including exceptions from the builder.
// Builds repeat until the current page is built or the list is empty, and the result is false only
// when no page is left.
bool PlotWindowController::ShowPlotPage(const Builder& build, MessagePresenter& presenter) {
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    while (PlotCount() > 0 && !pages_[current_].Built) {
        BuiltPage built = build(current_);
        if (built.outcome == BuildOutcome::Built) {
            // The listed name is kept whatever name the builder's page carries.
            const std::string name = pages_[current_].FileName;
            pages_[current_] = std::move(built.page);
            pages_[current_].FileName = name;
            break;
        }
        // Only failures are reported; a cancelled page is dropped silently.
        if (built.outcome == BuildOutcome::Failed) report(presenter, built.error);
        // The page leaves the list; the later pages move down keeping their
        // drawings. The page before it is shown, or the next when it was first.
        pages_.erase(pages_.begin() + current_);
        // Worked case: if page 3 of 5 is dropped, page 2 of 4 is shown next. If page 1 is dropped
        // it stays 1, which is now the former page 2.
        if (current_ >= 2) --current_;
        // When the last page goes, this sets current_ to 0 and the loop ends.
        if (current_ > PlotCount()) current_ = PlotCount();
    }
    if (PlotCount() == 0) return false;
    // The clock only increases, so later-shown pages carry larger stamps for keepRecentPages.
    pages_[current_].shownAt = ++shownClock_;
    keepRecentPages();
    return true;
}

// Only listed pages are counted, so the legend is never given up here. Built pages are sorted
// oldest-shown first and the first size - kKeptPages of them are discarded. With one page over the
// limit, only the page shown longest ago loses its drawing.
void PlotWindowController::keepRecentPages() {
    std::vector<PlotPage*> built;
    for (int n = 1; n <= PlotCount(); ++n)
        if (pages_[n].Built) built.push_back(&pages_[n]);
    if (static_cast<int>(built.size()) <= kKeptPages) return;
    std::sort(built.begin(), built.end(), [](const PlotPage* a, const PlotPage* b) { return a->shownAt < b->shownAt; });
    for (std::size_t i = 0; i + kKeptPages < built.size(); ++i) discard(*built[i]);
}

// Paging only moves current_; the caller must call ShowPlotPage to build the page it lands on.
bool PlotWindowController::next() {
    if (current_ >= PlotCount()) return false;
    ++current_;
    return true;
}

bool PlotWindowController::previous() {
    if (current_ <= 1) return false;
    --current_;
    return true;
}

bool PlotWindowController::legendEnabled() const {
    return current_ >= 1 && currentPage().Built && currentPage().kind == PageKind::Simulation;
}

// An already built legend returns before busy_ is touched. The builder receives 0, and the name is
// forced to "Legend.plt".
bool PlotWindowController::ensureLegend(const Builder& build, MessagePresenter& presenter) {
    if (pages_[0].Built) return true;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    BuiltPage built = build(0);
    if (built.outcome == BuildOutcome::Failed) report(presenter, built.error);
    if (built.outcome != BuildOutcome::Built) return false;
    pages_[0] = std::move(built.page);
    pages_[0].FileName = "Legend.plt";
    return true;
}

// Only simulation pages and the legend depend on the parameters; patterns and maps keep their
// drawings. The result is true only if the current page was a built simulation page. A second call
// right after finds nothing built and returns false.
bool PlotWindowController::parametersChanged() {
    bool rebuildCurrent = false;
    for (int n = 1; n <= PlotCount(); ++n) {
        PlotPage& p = pages_[n];
        if (p.Built && p.kind == PageKind::Simulation) {
            discard(p);
            if (n == current_) rebuildCurrent = true;
        }
    }
    discard(pages_[0]);
    return rebuildCurrent;
}

void PlotWindowController::discardAll() {
    for (PlotPage& p : pages_) discard(p);
}

std::string PlotWindowController::statusFile() const {
    return "File:  " + (current_ >= 1 ? currentPage().FileName : std::string());
}

// The width left for the path is the panel width less the measured width of the label, spaces
// included.
std::string PlotWindowController::statusFolder(const TextMeasure& measure, double panelWidth) const {
    const std::string folder = RemoveBackslash(folder_);
    return "Folder:  " + ShortenPath(measure, folder, panelWidth - measure("Folder:    "));
}

std::string PlotWindowController::statusPlot() const {
    return "Plot " + std::to_string(current_) + " of " + std::to_string(PlotCount());
}

// x and y are sheet coordinates. There is no readout without a built current page.
std::optional<std::string> PlotWindowController::cursorReadout(double x, double y, const Geodesy& geodesy) const {
    if (current_ < 1 || !currentPage().Built) return std::nullopt;
    const PlotPage& p = currentPage();
    double wx = 0, wy = 0;
    const auto inside = [&](const PanelRecord& panel) {
        // A panel whose sheet rectangle has zero width or height is never hit. Reversed corners
        // are normalised before the hit test, and a hit writes the world point into wx and wy.
        if (panel.SheetRect.xmin == panel.SheetRect.xmax || panel.SheetRect.ymin == panel.SheetRect.ymax) return false;
        const WorldRect& s = panel.SheetRect;
        const WorldRect r{std::min(s.xmin, s.xmax), std::max(s.xmin, s.xmax), std::min(s.ymin, s.ymax),
                          std::max(s.ymin, s.ymax)};
        if (!PointInRect(x, y, r)) return false;
        MapPanelPoint(x, y, panel, wx, wy);
        return true;
    };
    float r = 0, b = 0;
    switch (p.kind) {
        case PageKind::Pattern: {
            if (!inside(p.PlanPanel)) return std::nullopt;
            double value = wy, angle = wx;
            // A polar pattern reads range and bearing from the centre. In decibels the range is
            // offset by 50, so 40 units up reads -10 dB at 0 degrees.
            if (p.Polar) {
                XYToRangeBearing(static_cast<float>(wx), static_cast<float>(wy), r, b);
                value = DecibelScale ? r - 50.0 : r;
                angle = b;
            }
            std::string text = DecibelScale ? FormatField(value, 5, 1) + " dB" : FormatField(value, 5, 2) + " %";
            return text + "  At " + FormatField(angle, 5, 1) + " deg";
        }
        case PageKind::Simulation: {
            if (inside(p.PlanPanel)) {
                XYToRangeBearing(static_cast<float>(wx), static_cast<float>(wy), r, b);
                // For types up to 4 the bearing is turned by the heading into an azimuth: 10 + 270
                // - 90 = 190 degrees. Other types show the bearing itself as a radial.
                const bool localizer = p.SVType <= 4;
                const double angle = localizer ? WrapAngle(b + p.Heading - 90.0f, 0.0f, 360.0f) : b;
                return "Range: " + FormatField(r, 6, 2) + " nmi,   " + (localizer ? "Azimuth: " : "Radial: ") +
                       FormatField(angle, 7, 1) + " deg";
            }
            if (inside(p.ProfilePanel)) {
                // The profile's y is the height above the site, so 1000 above a 500 ft site reads
                // 1500 feet.
                return "Range: " + FormatField(wx, 6, 2) + " nmi,   " +
                       "Altitude: " + FormatField(wy + p.SiteElevation, 5, 0) + " feet";
            }
            return std::nullopt;
        }
        case PageKind::FacilityMap:
        case PageKind::EmitterMap: {
            // Without DistLL there is no readout. The range and bearing from the centre are
            // converted to a latitude and longitude.
            if (!inside(p.PlanPanel) || !geodesy.DistLL) return std::nullopt;
            XYToRangeBearing(static_cast<float>(wx), static_cast<float>(wy), r, b);
            float lat = 0, lon = 0;
            geodesy.DistLL(r, b, p.CentreLatitude, p.CentreLongitude, &lat, &lon);
            return "Lat: " + FormatLatLon(lat, 1, 1) + ",   Lon: " + FormatLatLon(lon, 2, 1);
        }
        case PageKind::Legend: return std::nullopt;
    }
    return std::nullopt;
}

// The name is cut at its first dot: "a.b.plt" gives "a.emf", and a name without a dot gives just
// "emf".
std::string PlotWindowController::saveName(const std::string& fileName) {
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos) return "emf";
    return fileName.substr(0, dot + 1) + "emf";
}

// at() throws for a page index beyond the list.
std::string PlotWindowController::jobName(int page) const {
    return "CRV: " + (page == 0 ? std::string("Legend.plt") : pages_.at(page).FileName);
}

// The legend is built into slot 0 and kept. A built page hands out its stored metafile. An unbuilt
// page is built only for this print and is not stored, so the page list and the kept drawings stay
// as they were.
std::optional<EnhancedMetafile> PlotWindowController::metafileForPrint(int n, const Builder& build,
                                                                       MessagePresenter& presenter) {
    if (n == 0) {
        if (!ensureLegend(build, presenter)) return std::nullopt;
        return pages_[0].MetaFile;
    }
    if (pages_.at(n).Built) return pages_[n].MetaFile;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    BuiltPage built = build(n);
    if (built.outcome == BuildOutcome::Failed) report(presenter, built.error);
    if (built.outcome != BuildOutcome::Built) return std::nullopt;
    return std::move(built.page.MetaFile);
}

PrintRect plotPrintTarget(double dpiX, double dpiY, double paperWidth, double paperHeight, double offX, double offY,
                          double noteHeight) {
    // Each margin is at least half an inch of its axis's dpi, or the printer's offset if larger,
    // rounded to a whole device unit.
    const double mx = std::nearbyint(std::max(0.5 * dpiX, offX));
    const double my = std::nearbyint(std::max(0.5 * dpiY, offY));
    const double availW = std::max(0.0, paperWidth - 2 * mx);
    // The note's height comes off the vertical space so the note fits inside the bottom margin; a
    // negative height counts as 0.
    const double availH = std::max(0.0, paperHeight - 2 * my - std::max(0.0, noteHeight));
    // The page is 7.5 x 10 inches; in device units of each axis's own dpi.
    const double pageW = 7.5 * dpiX, pageH = 10.0 * dpiY;
    // The smaller ratio keeps the 3:4 proportions. On Letter at 600 dpi (5100 x 6600) with a note
    // of 150, availH is 5850, the scale is 0.975, and the page is 4387.5 wide at left 300 + 56.25.
    const double scale = std::min(availW / pageW, availH / pageH);
    PrintRect r;
    r.width = pageW * scale;
    r.height = pageH * scale;
    r.left = mx + (availW - r.width) / 2;
    r.top = my + (availH - r.height) / 2;
    return r;
}

}  // namespace crv::viewers
