/*
 * Draws the two small site diagrams, each showing a top view and a side view in one box: the
 * service volume on its own, and the same volume with the grid plane picked by gridType
 * highlighted in pink and red. Each Draw function first checks the volume type and its sizes and
 * returns nothing when there is nothing to draw. It then begins a plot on the pixel box, and
 * BoxViews maps a region of the twips box onto a world rectangle before each view's primitives.
 * Types 0–4 draw a sector plan and sector profile, and types 5–8 a circle and a VOR profile. The
 * two place functions give where each box sits on its page.
 */
#include "crv/editors/site_diagrams.h"

#include <cmath>

#include "crv/common/drawing/draw_context.h"
#include "crv/common/drawing/panel.h"
#include "crv/common/drawing/primitives.h"
#include "crv/common/drawing/service_volume_shapes.h"
#include "crv/common/math_utils.h"
#include "crv/common/service_volume.h"
#include "crv/formats/numbers.h"

namespace crv::editors {

using crv::formats::formatGeneral;
using crv::formats::Val;

using namespace crv::common;

namespace {

// Converts runway length and grid altitude from feet into the nautical miles of the drawing.
constexpr double kFeetPerNmi = 6076.115;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr Colour kPink = 0xB0B0FF;  // RGB 255, 176, 176
constexpr Colour kRed = 0x0000FF;

// PlotText alignments: horizontal anchor * 3 + vertical anchor.
constexpr int kCentred = 4, kCentredBelow = 3, kCentredAbove = 5, kToTheRight = 1;

// The box in twips stands for the drawable sheet: a view rectangle of the box
// (columns and rows in twips) shows a world rectangle, and the same mapping
// runs over the whole box so nothing drawn outside the view is cut off.
class BoxViews {
public:
    BoxViews(Plot& plot, TwipsSize box) : plot_(plot), box_(box) {}
    // Converts the region's box columns and rows to page inches by their fraction of the box, then
    // sets the world rectangle. The clip is the whole page frame, and the world window comes from
    // the panel's clip data rectangle once SetPanelMapping has processed it.
    void view(double colLeft, double colRight, double rowTop, double rowBottom, double xmin, double xmax,
              double ytop, double ybottom) {
        PanelRecord panel;
        panel.SheetRect = {inchX(colLeft), inchX(colRight), inchY(rowTop), inchY(rowBottom)};
        panel.DataRect = {float(xmin), float(xmax), float(ytop), float(ybottom)};
        panel.ClipRect = plot_.PageFrame;
        SetPanelMapping(panel);
        SetWorldWindow(plot_, panel.ClipDataRect);
    }
    // Width in pixels of a world length along x.
    double pixelsX(double length) const {
        // The world length is turned into page units by the x scale, then into pixels by the
        // surface's pixels per page width.
        return std::fabs(length * plot_.world().scaleX) * plot_.surface().widthPx / kPageWidth;
    }

private:
    float inchX(double col) const {
        // For example, column 180 of a box 1800 wide lands a tenth of the way across the page
        // frame.
        return float(plot_.PageFrame.xmin + col / box_.width * (plot_.PageFrame.xmax - plot_.PageFrame.xmin));
    }
    float inchY(double row) const {
        return float(plot_.PageFrame.ymin + row / box_.height * (plot_.PageFrame.ymax - plot_.PageFrame.ymin));
    }
    Plot& plot_;
    TwipsSize box_;
};

std::string number(double v) { return formatGeneral(v); }

// Rejects zero, negatives, NaN and infinities.
bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

TwipsRect placeOnNavaidPage(TwipsSize box, int clientWidth, int l2, int t2) {
    // Example: client width 9000, box width 3000 and l2 240 give a left edge of 9000 − 3000 − 240
    // + 120 = 5880.
    return {clientWidth - box.width - l2 + 120, t2 - 360, box.width, box.height};
}

TwipsRect placeOnSimulationPage(TwipsSize box, int clientHeight, int l4) {
    return {l4 - 120, clientHeight - box.height - l4 + 120, box.width, box.height};
}

VolumeDims volumeDims(const DiagramFields& f) {
    // Type 8 takes its radius and height from the fields, with no inner radius and a zero floor;
    // every other type comes from the GetServiceVolume table.
    if (f.serviceVolumeType == 8) return {0, f.serviceVolumeRadiusNmi, 0, f.serviceVolumeHeightFt};
    const ServiceVolumeSize v = GetServiceVolume(f.serviceVolumeType);
    return {v.radius35Nmi, v.radius10Nmi, v.floorFt, v.ceilingFt};
}

double thresholdOffsetNmi(const DiagramFields& f) {
    const int s = f.serviceVolumeType;
    // Only types 0, 1 and 4 are offset, by the runway length plus 1000 ft. A 5076.115 ft runway
    // gives 6076.115 / 6076.115 = 1 nmi.
    return s == 0 || s == 1 || s == 4 ? (f.runwayLengthFt + 1000.0) / kFeetPerNmi : 0.0;
}

std::optional<PlotOutput> DrawServiceVolumeDiagram(const DiagramFields& f, PlotSurface boxPx) {
    const int s = f.serviceVolumeType;
    if (s < 0 || s > 8) return std::nullopt;
    const VolumeDims d = volumeDims(f);
    const bool sector = s <= 4;
    // A volume without size has nothing to draw and no scale to draw it at.
    if (!positive(d.r2) || !positive(d.highAlt) || (sector && !positive(d.r1))) return std::nullopt;
    if (boxPx.widthPx <= 0 || boxPx.heightPx <= 0) return std::nullopt;
    const double x0 = thresholdOffsetNmi(f);
    auto plot = BeginPlot(boxPx, false, "");
    BoxViews views(*plot, kServiceVolumeBox);
    DrawContext& dc = plot->picture();
    SetPlotFont(dc, 0.7, "Arial");
    const double r1 = d.r1, r2 = d.r2, hi = d.highAlt;
    if (sector) {
        // Half-height of the plan view: the sideways reach of a 35° edge at r1, plus a quarter.
        // With r1 = 10, R ≈ 1.25 × 10 × 0.574 ≈ 7.17.
        const double R = 1.25 * r1 * std::sin(35.0 * kDegToRad);
        // The top view takes box rows 120–1140 and the side view, below it, rows 1140–1860, each
        // with a tenth of r2 spare on the right.
        views.view(180, 1560, 120, 1140, 0, 1.1 * r2, R, -R);
        PlotSectorPlan(dc, 0, 0, 270, r1, r2, 0);
        PlotBox(dc, 0, R, 1.1 * r2, -R);
        PlotText(dc, "TOP", r2 / 2, 0, kCentred, 0);
        views.view(180, 1560, 1140, 1860, 0, 1.1 * r2, 1.2 * hi, 0);
        PlotSectorProfile(dc, s, d.lowAlt, hi, r2, x0, 0);
        PlotBox(dc, 0, 1.2 * hi, 1.1 * r2, 0);
        PlotText(dc, "SIDE", r2 / 2, hi / 2, kCentred, 0);
        PlotText(dc, number(hi), 1.15 * r2, hi, kToTheRight, 0);
        PlotText(dc, "0", 0, 0, kCentredBelow, 0);
        PlotText(dc, number(r2), r2, 0, kCentredBelow, 0);
    } else {
        // The circular volume is centred, so both views run from −1.2 r2 to 1.2 r2.
        views.view(180, 1440, 120, 1380, -1.2 * r2, 1.2 * r2, 1.2 * r2, -1.2 * r2);
        PlotCircle(dc, 0, 0, r2);
        PlotBox(dc, -1.2 * r2, 1.2 * r2, 1.2 * r2, -1.2 * r2);
        PlotText(dc, "TOP", 0, 0, kCentred, 0);
        views.view(180, 1440, 1380, 1920, -1.2 * r2, 1.2 * r2, 1.2 * hi, 0);
        PlotVorProfile(dc, s, hi, -r2, r2);
        PlotBox(dc, -1.2 * r2, 1.2 * hi, 1.2 * r2, 0);
        PlotText(dc, "SIDE", 0, hi / 2, kCentred, 0);
        PlotText(dc, number(r2), -r2, 0, kCentredBelow, 0);
        PlotText(dc, number(hi), 1.3 * r2, hi, kToTheRight, 0);
        PlotText(dc, "0", 0, 0, kCentredBelow, 0);
        PlotText(dc, number(r2), r2, 0, kCentredBelow, 0);
    }
    return EndPlot(std::move(plot));
}

std::optional<PlotOutput> DrawGridDiagram(const DiagramFields& f, PlotSurface boxPx) {
    const int g = f.gridType;
    if (g < 1 || g > 7) return std::nullopt;
    const int s = f.serviceVolumeType;
    if (s < 0 || s > 8) return std::nullopt;
    const VolumeDims d = volumeDims(f);
    const bool sector = s <= 4;
    if (!positive(d.r2) || !positive(d.highAlt) || (sector && !positive(d.r1))) return std::nullopt;
    if (boxPx.widthPx <= 0 || boxPx.heightPx <= 0) return std::nullopt;
    const double r1 = d.r1, r2 = d.r2, hi = d.highAlt, lo = d.lowAlt;
    // Sectors measure the grid bearing from the runway heading; circular volumes use 270 as their
    // reference.
    const double course = sector ? f.runwayHeadingDeg : 270.0;
    const double x0 = thresholdOffsetNmi(f);
    // Only type 4 starts its highlighted plan at the threshold offset.
    const double t0 = s == 4 ? x0 : 0.0;
    const double a = double(f.gridAltitudeFt) - double(f.fieldElevationFt);
    // a is the grid altitude above the field. Types 1, 2, 6 and 7 always highlight the plan; type
    // 3 does so only when the plane lies between the ground and the ceiling.
    const bool H = g == 1 || g == 2 || g == 6 || g == 7 || (g == 3 && a >= 0 && a <= hi);
    // Types 4–7 draw a vertical plane at the bearing given in gridAngleText, and only when that
    // text is present.
    const bool V = g >= 4 && !f.gridAngleText.empty();
    const double b = V ? Val(f.gridAngleText) : 0.0;

    auto plot = BeginPlot(boxPx, false, "");
    BoxViews views(*plot, kGridBox);
    DrawContext& dc = plot->picture();
    SetPlotFont(dc, 1.0, "Arial");
    if (sector) {
        const double R = 1.25 * r1 * std::sin(35.0 * kDegToRad);
        views.view(120, 1500, 240, 1260, 0, 1.1 * r2, R, -R);
        if (H) {
            double rin = t0, rout = r2;
            // The plane at height a cuts the sector between rin, where a 7° slope (15° for type 4,
            // never inside t0) reaches a, and rout. rout is r2 at or above the floor, and
            // otherwise where a 2° slope from x0 reaches a. For a = 1 nmi, rin = 1 / tan 7° ≈ 8.14
            // nmi.
            if (g == 3) {
                const double aNmi = a / kFeetPerNmi;
                if (s == 4) {
                    rin = std::max(aNmi / std::tan(15.0 * kDegToRad), t0);
                } else {
                    rin = aNmi / std::tan(7.0 * kDegToRad);
                    rout = a >= lo ? r2 : aNmi / std::tan(2.0 * kDegToRad) + x0;
                }
            }
            SetPenColor(dc, kPink);
            PlotSectorPlan(dc, 0, 0, 270, MinOf(r1, rout), MinOf(r2, rout), rin);
            // The pink band is filled only when it is wider than one pixel at this scale.
            if (std::lround(views.pixelsX(rout - rin)) > 1) FillArea(dc, kPink, (rout + rin) / 2, 0);
        }
        SetPenColor(dc, kBlack);
        PlotSectorPlan(dc, 0, 0, 270, r1, r2, 0);
        PlotBox(dc, 0, R, 1.1 * r2, -R);
        PlotText(dc, "TOP VIEW", 0.55 * r2, 1.04 * R, kCentredAbove, 0);
        // rel is the plane's bearing from the course, wrapped into 0–360. Within 35° either side
        // of it, the plane crosses the sector and gets a pink profile.
        const double rel = WrapAngle(float(b - course), 0.0f, 360.0f);
        const bool inSector = rel <= 35 || rel >= 325;
        if (V) {
            SetPenColor(dc, kRed);
            PlotRadials(dc, false, 0, b, s, r1, r2, course, t0);
        }
        views.view(1740, 3120, 240, 1260, 0, 1.1 * r2, 1.5 * hi, 0);
        if (V && inSector) {
            // Within 10° of the course the plane reaches r2, farther out only r1. For example, rel
            // = 20 draws to r1.
            const double range = rel > 10 && rel < 350 ? r1 : r2;
            SetPenColor(dc, kPink);
            PlotSectorProfile(dc, s, lo, hi, range, x0, t0);
            FillArea(dc, kPink, 0.75 * range, (lo + hi) / 2);
        }
        SetPenColor(dc, kBlack);
        PlotBox(dc, 0, 1.5 * hi, 1.1 * r2, 0);
        PlotText(dc, "SIDE VIEW", 0.55 * r2, 1.53 * hi, kCentredAbove, 0);
        PlotSectorProfile(dc, s, lo, hi, r2, x0, 0);
        if (H) {
            SetPenColor(dc, kRed);
            PlotGridLine(dc, g, a, s, lo, hi, r2, x0);
        }
    } else {
        // The view is 1380 by 1020 twips, so stretching the x span by their ratio keeps circles
        // round.
        const double k = 1380.0 / 1020.0;  // circles keep their shape
        views.view(120, 1500, 240, 1260, -1.1 * r2 * k, 1.1 * r2 * k, 1.1 * r2, -1.1 * r2);
        if (H) {
            // ServiceVolumeRange gives the radius at altitude a; a result of zero or less draws no
            // pink disc.
            const double rout = g == 3 ? ServiceVolumeRange(a, s, r2, lo, hi) : r2;
            if (rout > 0) {
                SetPenColor(dc, kPink);
                PlotCircle(dc, 0, 0, rout);
                FillArea(dc, kPink, 0, 0);
            }
        }
        SetPenColor(dc, kBlack);
        PlotCircle(dc, 0, 0, r2);
        PlotBox(dc, -1.1 * r2 * k, 1.1 * r2, 1.1 * r2 * k, -1.1 * r2);
        PlotText(dc, "TOP VIEW", 0, 1.144 * r2, kCentredAbove, 0);
        if (V) {
            SetPenColor(dc, kRed);
            PlotRadials(dc, false, 0, b, s, r1, r2, 270, 0.0);
        }
        views.view(1740, 3120, 240, 1260, -1.1 * r2 * k, 1.1 * r2 * k, 2 * hi, 0);
        if (V) {
            // A bearing with negative sine, such as 270, highlights the left half of the profile
            // (−r2 to 0); any other bearing highlights the right half.
            const bool left = std::sin(b * kDegToRad) < 0;
            const double from = left ? -r2 : 0, to = left ? 0 : r2;
            SetPenColor(dc, kPink);
            PlotVorProfile(dc, s, hi, from, to);
            FillArea(dc, kPink, (from + to) / 2, (lo + hi) / 2);
        }
        SetPenColor(dc, kBlack);
        PlotVorProfile(dc, s, hi, -r2, r2);
        PlotBox(dc, -1.1 * r2 * k, 2 * hi, 1.1 * r2 * k, 0);
        PlotText(dc, "SIDE VIEW", 0, 2.04 * hi, kCentredAbove, 0);
        if (H) {
            SetPenColor(dc, kRed);
            PlotGridLine(dc, g, a, s, lo, hi, r2, 0);
        }
    }
    return EndPlot(std::move(plot));
}

}  // namespace crv::editors
