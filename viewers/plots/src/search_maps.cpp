// Search maps: where the facilities of a navaid search lie around the
// proponent, and where the RF sources of an RF-source search (or a run's case
// copy) lie around the facility. Map coordinates are nmi east (x) and north
// (y) of the map centre.
#include "both_contexts.h"
#include "crv/common/drawing/primitives.h"
#include "crv/common/drawing/service_volume_shapes.h"
#include "crv/common/service_volume.h"
#include "crv/formats/lat_lon.h"
#include "crv/formats/numbers.h"
#include "crv/formats/search_map_files.h"
#include "crv/platform/numbers.h"
#include "crv/viewers/plot_builders.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace crv::viewers {

using crv::formats::FormatLatLon;

using namespace crv::common;

namespace {

constexpr Colour kRed = 0x0000FF;
// Symbol size in inches. The map calls multiply it by panel.ScaleY to get nmi. The legend calls
// pass it as is, because pageTexts has by then switched the world window to the page frame, where
// units are inches.
constexpr double kSymbolIn = 0.16;

std::string numberText(double v, int decimals) { return crv::platform::formatFixed(v, decimals); }
std::string plain(double v) { return crv::formats::formatG(v); }

// Holds the map's mapping state for one page. setUp must run before any drawing call, since label
// sizes and symbol sizes read panel.ScaleY, which SetPanelMapping fills in.
struct Map {
    Plot& plot;
    PanelRecord panel;
    double R = 0;
    // Half the length of the arms of the cross at the map centre; 0 when the
    // map has none. Labels are set clear of it.
    double crossHalf = 0;

    // Resets the panel to a fixed 5.75 x 5.75 in sheet square whose data range spans -R..R on both
    // axes. The world window is then set to the clip rectangle, so later drawing is in nmi from
    // the centre.
    void setUp(double r) {
        R = r;
        panel = {};
        panel.SheetRect = {1.2f, 6.95f, 1.75f, 7.5f};
        panel.DataRect = {float(-R), float(R), float(R), float(-R)};
        panel.ClipRect = plot.PageFrame;
        SetPanelMapping(panel);
        SetWorldWindow(plot, panel.ClipDataRect);
    }

    // Runs f once for each drawing context that detail::inBoth supplies, so the picture and the
    // metafile get the same commands.
    template <class F>
    void both(F&& f) { detail::inBoth(plot, f); }

    // Ticks and labels on the right and bottom edges only. Near the poles the
    // longitude ticks would crowd without end: they are left out where a
    // degree of longitude is under a mile.
    void latLonGrid(double lat0, double lon0) {
        // t is the tick unit: minor ticks are t long, labelled ticks 2t, and labels start 3t out
        // (R = 70 gives t ≈ 1.56 nmi).
        const double t = R / 45;
        // Small maps label every half degree, larger ones every degree.
        const double step = R < 60 ? 0.5 : 1.0;
        detail::setFonts(plot, 0.14, 0.1568, plot.TextFontFace);
        // True when |v| is a whole multiple of step, within 0.001. With step 1, v = -1.5 gives q =
        // 1.5, a fraction of 0.5, so the tick stays unlabelled.
        auto labelled = [&](double v) {
            const double q = std::fabs(v) / step;
            return q - std::floor(q) < 0.001;
        };
        // Latitude span shown, at 60 nmi per degree: lat0 = 40 and R = 70 give 38.833..41.167.
        const double lo = lat0 - R / 60, hi = lat0 + R / 60;
        both([&](DrawContext& dc, bool) {
            // Ticks fall every sixth of a degree. The bounds act as ceil(6·lo) and floor(6·hi)
            // with a 0.001 tolerance, so a tick lying on the edge is kept: the example above runs
            // i = 233..247.
            for (int i = int(std::floor(6 * lo + 1 - 0.001)); i <= int(std::floor(6 * hi + 0.001)); ++i) {
                const double v = i / 6.0, y = (v - lat0) * 60;
                if (std::fabs(v) > 90) continue;
                if (labelled(v)) {
                    // Labelled ticks reach 2t beyond the right edge, with the label to their right
                    // (align 1 is the same code used for "right of the anchor" in
                    // symbolLabelPlace). Only the absolute value is printed.
                    PlotLine(dc, R, y, R + 2 * t, y);
                    PlotText(dc, numberText(std::fabs(v), 1), R + 3 * t, y, 1, 0);
                } else {
                    PlotLine(dc, R, y, R + t, y);
                }
            }
            // A degree of longitude is 60·cos(lat) nmi, so below 1 nmi the test rejects latitudes
            // beyond about 89.05 degrees.
            const double c = std::cos(lat0 * kDegToRad);
            if (c * 60 < 1) return;
            // Half the map width in degrees of longitude: lat0 = 40 and R = 70 give about 1.52.
            const double half = R / (60 * c);
            for (int i = int(std::floor(6 * (lon0 - half) + 1 - 0.001)); i <= int(std::floor(6 * (lon0 + half) + 0.001)); ++i) {
                // The minus sign puts larger longitude values to the left (west), so longitudes
                // are taken as growing westward.
                const double u = i / 6.0, x = -(u - lon0) * 60 * c;
                if (labelled(u)) {
                    PlotLine(dc, x, -R, x, -R - 2 * t);
                    PlotText(dc, numberText(std::fabs(u), 1), x, -R - 2.5 * t, 3, 0);
                } else {
                    PlotLine(dc, x, -R, x, -R - t);
                }
            }
        });
    }

    // kind 0 square (FM), 1 square with diamond (VOR), 2 diamond (COM). The
    // highlight is red in the picture and in the metafile alike.
    void symbol(int kind, double x, double y, double size, const std::string& label, bool highlight) {
        const LabelPlace at = label.empty() ? LabelPlace{x, y, 3} : symbolLabelPlace(x, y, size, label);
        both([&](DrawContext& dc, bool) {
            // The colours are set for this symbol only and put back to black at the end, so later
            // drawing is not left red.
            if (highlight) {
                SetPenColor(dc, kRed);
                SetTextColor(dc, kRed);
            }
            if (kind == 0 || kind == 1) {
                // A half side of 0.3535·size puts the square's corners size/2 from the centre, as
                // far out as the diamond's points. In kind 1 all eight points therefore lie on one
                // circle.
                const double h = 0.3535 * size;
                PlotBox(dc, x - h, y - h, x + h, y + h);
                // The highlight fills the square with 23 horizontal lines h/12 apart; their 24
                // gaps span the height 2h, and the box itself draws the edges.
                if (highlight)
                    for (int i = 1; i <= 23; ++i) PlotLine(dc, x - h, y - h + i * h / 12, x + h, y - h + i * h / 12);
            }
            if (kind == 1 || kind == 2) {
                const double h = size / 2;
                // Closed outline: west, south, east, north points, then back to west.
                PlotMoveTo(dc, x - h, y);
                PlotLineTo(dc, x, y - h);
                PlotLineTo(dc, x + h, y);
                PlotLineTo(dc, x, y + h);
                PlotLineTo(dc, x - h, y);
                if (highlight) {
                    // Fill lines run s = h/17 apart. Line i sits (i-16)·s from the centre, and its
                    // half width is one step s inside the edge there. At i = 16, the centre line,
                    // that is 16s against the diamond's 17s.
                    const double s = h / 17;
                    for (int i = 0; i < 33; ++i) {
                        const double w = (i < 17 ? i : 32 - i) * s;
                        const double yy = y - h + s * (i + 1);
                        PlotLine(dc, x - w, yy, x + w, yy);
                    }
                }
            }
            if (!label.empty()) PlotText(dc, label, at.x, at.y, at.align, 0);
            if (highlight) {
                // The colours go back to black, not to whatever was set before the call.
                SetPenColor(dc, kBlack);
                SetTextColor(dc, kBlack);
            }
        });
    }

    // Anchor and alignment code of a text: 3 below the anchor, 5 above, 1 to the right, 7 to the
    // left, as the places table below uses them.
    struct LabelPlace {
        double x, y;
        int align;
    };

    // A symbol's label stands just below it, or, where that would cover the
    // centre cross, above it, to its right or to its left.
    LabelPlace symbolLabelPlace(double x, double y, double size, const std::string& label) const {
        // The label box is sized from the font: 0.8 em per character by 1.2 em of a 0.1456 in
        // font, turned into nmi. At 24 nmi per inch, a two-character label is about 5.6 x 4.2 nmi.
        const double gap = 0.6 * std::fabs(size);
        const double nmiPerIn = std::fabs(panel.ScaleY);
        const double w = 0.8 * 0.1456 * nmiPerIn * double(label.size()), h = 1.2 * 0.1456 * nmiPerIn;
        const double margin = 0.04 * nmiPerIn;
        // Each place with the centre of the box the label covers (north up).
        const struct {
            LabelPlace place;
            double cx, cy;
        } places[] = {
            {{x, y - gap, 3}, x, y - gap - h / 2},
            {{x, y + gap, 5}, x, y + gap + h / 2},
            {{x + gap, y, 1}, x + gap + w / 2, y},
            {{x - gap, y, 7}, x - gap - w / 2, y},
        };
        // The first candidate whose box, padded by margin, misses the cross wins. Labels are
        // unturned, so the direction passed is (1, 0). With no cross, or when every place meets
        // it, the label goes below.
        for (const auto& p : places)
            if (crossHalf <= 0 || !boxMeetsCross(p.cx, p.cy, 1, 0, w / 2 + margin, h / 2 + margin, crossHalf))
                return p.place;
        return places[0].place;
    }

    void localizerVolume(double xc, double yc, double course, double r35, double r10, const std::string& id) {
        // a is the mathematical angle (counterclockwise from east) of the course's reciprocal,
        // that is 90 - course turned by 180. Course 275 gives a = -5, a sector opening just south
        // of east.
        const double a = 270 - course;
        std::vector<std::pair<double, double>> pts{{xc, yc}};
        // The outline runs from the antenna out along the r35 arc from -35 degrees, steps to r10
        // at -10, follows r10 to +10, then steps back out to r35 and goes on to +35 before
        // returning to the antenna.
        for (int k = -35; k <= 35; ++k) {
            const double r = std::abs(k) <= 10 ? r10 : r35;
            if (k == -10 || k == 10) {
                pts.emplace_back(xc + r35 * std::cos((a + k) * kDegToRad), yc + r35 * std::sin((a + k) * kDegToRad));
                pts.emplace_back(xc + r10 * std::cos((a + k) * kDegToRad), yc + r10 * std::sin((a + k) * kDegToRad));
                // At +10 both points were pushed r35 first. Swapping them makes the path reach r10
                // before stepping out, matching the order used at -10.
                if (k == 10) std::swap(pts[pts.size() - 1], pts[pts.size() - 2]);
                continue;
            }
            pts.emplace_back(xc + r * std::cos((a + k) * kDegToRad), yc + r * std::sin((a + k) * kDegToRad));
        }
        pts.emplace_back(xc, yc);
        both([&](DrawContext& dc, bool) {
            // Each segment is clipped to the ±R square, so a sector whose antenna lies off the map
            // still shows the part inside it.
            for (std::size_t i = 1; i < pts.size(); ++i)
                PlotClippedLine(dc, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, -R, R, -R, R);
        });
        // The identifier is drawn only when the antenna lies strictly inside the map. The negated
        // comparisons also reject NaN coordinates.
        if (id.empty() || !(std::fabs(xc) < R) || !(std::fabs(yc) < R)) return;
        const IdPlace at = identifierPlace(xc, yc, a, r10, id);
        both([&](DrawContext& dc, bool) { PlotText(dc, id, at.x, at.y, 4, at.angle); });
    }

    struct IdPlace {
        double x, y, angle;
    };

    // The identifier runs along the centre line, turned so that it never
    // stands on its head, and sits where it covers neither the sector's own
    // outline nor the centre cross: behind the antenna (on the runway side,
    // where the sector draws nothing) or else beyond the sector's far end.
    // Only when both would leave the map or cover the cross does it take the
    // place inside the sector, 6 nmi out.
    IdPlace identifierPlace(double xc, double yc, double a, double r10, const std::string& id) const {
        // Turns the text angle into (-90, 90]. Course 95 gives a = 175, which becomes -5; course
        // 275 gives -5 directly.
        double angle = std::remainder(a, 360.0);  // -180..180
        if (angle > 90.0) angle -= 180.0;
        else if (angle <= -90.0) angle += 180.0;
        // (ux, uy) is the unit vector along the sector's centre line, away from the antenna.
        // Returned points are the centre of the text box.
        const double ux = std::cos(a * kDegToRad), uy = std::sin(a * kDegToRad);
        // The text's extent in nmi, generous: capitals of the larger of the
        // two fonts (0.1456 in) at up to 0.8 em, 1.2 em of line.
        const double nmiPerIn = std::fabs(panel.ScaleY);
        const double halfLength = 0.5 * 0.8 * 0.1456 * nmiPerIn * double(id.size());
        const double halfHeight = 0.5 * 1.2 * 0.1456 * nmiPerIn;
        const double margin = 0.08 * nmiPerIn;
        // The first candidate puts the box's far end a margin behind the antenna; the second
        // starts a margin beyond the r10 end of the centre line.
        for (const double d : {-(halfLength + margin), r10 + halfLength + margin}) {
            const double x = xc + d * ux, y = yc + d * uy;
            if (!boxInsideMap(x, y, ux, uy, halfLength, halfHeight)) continue;
            if (boxMeetsCross(x, y, ux, uy, halfLength + margin, halfHeight + margin, crossHalf)) continue;
            return {x, y, angle};
        }
        // Fallback: 6 nmi out along the centre line, inside the sector.
        return {xc + 6 * ux, yc + 6 * uy, angle};
    }

    bool boxInsideMap(double x, double y, double ux, double uy, double hl, double hh) const {
        // These are the half extents of the turned box projected on the map axes. Unturned (1, 0)
        // gives hl and hh; at 45 degrees both become 0.707·(hl + hh).
        const double ex = std::fabs(ux) * hl + std::fabs(uy) * hh, ey = std::fabs(uy) * hl + std::fabs(ux) * hh;
        return std::fabs(x) + ex < R && std::fabs(y) + ey < R;
    }

    // Whether the text box (centre, direction, half extents) meets one of the
    // centre cross's arms, segments of 2 arm through the map centre.
    static bool boxMeetsCross(double x, double y, double ux, double uy, double hl, double hh, double arm) {
        // Each arm is turned into the box's own axes (s along the text, t across it). The
        // parameter range 0..1 of the segment is then cut down by the slab |s| ≤ hl and the slab
        // |t| ≤ hh. For a box centred at (0, 3) with hl = 2, hh = 1 and arm 5: the horizontal arm
        // has t = -3 throughout and is outside, while the vertical arm runs t from -8 to 2, giving
        // lo = 0.7 ≤ hi = 0.9, so it meets.
        const double arms[2][4] = {{-arm, 0, arm, 0}, {0, -arm, 0, arm}};
        for (const auto& s : arms) {
            // The arm in the box's own axes, clipped against the box.
            auto local = [&](double px, double py) {
                const double dx = px - x, dy = py - y;
                return std::pair{dx * ux + dy * uy, -dx * uy + dy * ux};
            };
            const auto [s0, t0] = local(s[0], s[1]);
            const auto [s1, t1] = local(s[2], s[3]);
            double lo = 0.0, hi = 1.0;
            bool outside = false;
            for (const auto& [p, q, h] : {std::tuple{s0, s1 - s0, hl}, std::tuple{t0, t1 - t0, hh}}) {
                // An arm parallel to this slab either lies wholly within it or misses the box.
                if (std::fabs(q) < 1e-12) {
                    if (std::fabs(p) > h) outside = true;
                    continue;
                }
                double e0 = (-h - p) / q, e1 = (h - p) / q;
                if (e0 > e1) std::swap(e0, e1);
                lo = std::max(lo, e0);
                hi = std::min(hi, e1);
            }
            if (!outside && lo <= hi) return true;
        }
        return false;
    }

    // Switches the world window to the page frame, so everything drawn after this call is in page
    // inches. Lines go 0.3 in apart, with an extra 0.2 in before index extraGapAt; -1 matches no
    // index.
    void pageTexts(const std::string& title, double firstY, const std::vector<std::string>& lines, double extraGapAt) {
        SetWorldWindow(plot, plot.PageFrame);
        detail::setFonts(plot, 0.25, 0.28, plot.PlotFontFace);
        both([&](DrawContext& dc, bool) { PlotText(dc, title, 4.25, 1.0, 3, 0); });
        detail::setFonts(plot, 0.15, 0.168, plot.TextFontFace);
        both([&](DrawContext& dc, bool) {
            double y = firstY;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (double(i) == extraGapAt) y += 0.2;
                PlotText(dc, lines[i], 1.2, y, 0, 0);
                y += 0.3;
            }
        });
    }
};

// With no display it never cancels. Otherwise it reports the value and returns whether the user
// cancelled.
bool progressStep(ProgressDisplay* progress, int value) {
    if (!progress) return false;
    progress->Value(value);
    return progress->Canceled();
}

}  // namespace

platform::Expected<MapPage> PlotFacilityLocations(Plot& plot, const std::string& dirPath, const std::string& fileName,
                                                  const std::string& airspaceCase, const Geodesy& geo,
                                                  ProgressDisplay* progress) {
    const std::string path = detail::joinPath(dirPath, fileName);
    // Only LLDist is needed here, to get each facility's distance and bearing from the proponent.
    if (!geo.LLDist) return platform::makeError("No position arithmetic for the map of " + path);
    // The whole file is read and checked before anything is drawn.
    const auto read = crv::formats::readFacilityMap(path);
    if (!read) return platform::makeError(read.error());
    const crv::formats::FacilityMap& file = *read;
    const double lat0 = file.proponent.latitude, lon0 = file.proponent.longitude;
    const int count = int(file.facilities.size());
    if (progress) progress->MaxValue(count);

    Map map{plot, {}, 0, 5};
    map.setUp(70);
    MapPage out;
    out.centreLat = float(lat0);
    out.centreLon = float(lon0);
    detail::setFonts(plot, 0.13, 0.1456, plot.PlotFontFace);
    const double size = kSymbolIn * map.panel.ScaleY;
    int locs = 0, vors = 0, coms = 0;
    // i is 1-based, so the progress value equals the number of facilities handled.
    for (int i = 1; i <= count; ++i) {
        const crv::formats::FacilityMapEntry& f = file.facilities[std::size_t(i - 1)];
        if (f.readable) {  // a facility with missing fields is left off the map
            float d = 0, b = 0;
            geo.LLDist(float(lat0), float(lon0), float(f.position.latitude), float(f.position.longitude), &d, &b);
            // The bearing is in degrees clockwise from north, hence x = d·sin and y = d·cos.
            const double x = d * std::sin(b * kDegToRad), y = d * std::cos(b * kDegToRad);
            const int t = f.serviceVolumeType;
            // Types 0-4 draw a sector, 5-7 a VOR symbol, and 8 and up a COM symbol. Negative types
            // are skipped. Symbols outside the square are not drawn but still counted, so their
            // legend entry still appears.
            if (t >= 0 && t <= 4) {
                const ServiceVolumeSize sv = GetServiceVolume(t);
                map.localizerVolume(x, y, f.headingDeg, sv.radius35Nmi, sv.radius10Nmi, f.identifier);
                ++locs;
            } else if (t >= 5 && t <= 7) {
                if (std::fabs(x) <= 70 && std::fabs(y) <= 70) map.symbol(1, x, y, size, f.identifier, false);
                ++vors;
            } else if (t >= 8) {
                if (std::fabs(x) <= 70 && std::fabs(y) <= 70) map.symbol(2, x, y, size, f.identifier, false);
                ++coms;
            }
        }
        // On cancel, the page comes back marked cancelled with whatever was drawn so far, and
        // without rings, grid or texts.
        if (progressStep(progress, i)) {
            out.canceled = true;
            out.panel = map.panel;
            return out;
        }
    }
    map.both([&](DrawContext& dc, bool) {
        PlotCircle(dc, 0, 0, 60);
        PlotCircle(dc, 0, 0, 30);
        PlotLine(dc, -5, 0, 5, 0);
        PlotLine(dc, 0, -5, 0, 5);
        PlotBox(dc, -70, 70, 70, -70);
    });
    map.latLonGrid(lat0, lon0);
    std::vector<std::string> text{
        "Airspace Case:  " + airspaceCase + "      Plot File:  " + fileName,
        "Proponent:  " + file.proponentName + "      Frequency:  " + plain(file.proponentFrequencyMHz) + " MHz",
        "Latitude:  " + FormatLatLon(lat0, 1, 1) + "      Longitude:  " + FormatLatLon(lon0, 2, 1),
        "Search Radius:  60 nmi"};
    // The note becomes line index 4, which pageTexts sets apart with the extra gap.
    if (locs > 0) text.push_back("Note:  Localizer service volumes drawn to scale.");
    map.pageTexts("Locations of QVA Facilities", 8.3, text, 4);
    // Legend: each entry only when present, 0.35 in apart.
    const double lx = 6.85;
    double y = 8.45;
    if (locs) {
        y += 0.35;
        map.both([&](DrawContext& dc, bool) {
            PlotSectorPlan(dc, lx - 0.65, y, 270, 0.15, 0.27, 0);
            PlotText(dc, "LOC", lx, y, 4, 0);
        });
    }
    struct Entry {
        bool present;
        int kind;
        const char* label;
    };
    for (const Entry& e : {Entry{vors > 0, 1, "VOR"}, Entry{coms > 0, 2, "COM"}}) {
        if (!e.present) continue;
        y += 0.35;
        map.symbol(e.kind, lx - 0.5, y, kSymbolIn, "", false);
        map.both([&](DrawContext& dc, bool) { PlotText(dc, e.label, lx, y, 4, 0); });
    }
    // The box is drawn even with no entries, spanning 8.55 to 8.7.
    map.both([&](DrawContext& dc, bool) { PlotBox(dc, 6.1, 8.55, 7.2, y + 0.25); });
    out.panel = map.panel;
    return out;
}

platform::Expected<MapPage> PlotEmitterLocations(Plot& plot, const std::string& dirPath, const std::string& fileName,
                                                 const Geodesy& geo, ProgressDisplay* progress) {
    const std::string path = detail::joinPath(dirPath, fileName);
    // DistLL is needed as well, to move the centre off the navaid for sector types.
    if (!geo.LLDist || !geo.DistLL) return platform::makeError("No position arithmetic for the map of " + path);
    // The whole file is read and checked before anything is drawn.
    const auto read = crv::formats::readEmitterMap(path);
    if (!read) return platform::makeError(read.error());
    const crv::formats::EmitterMap& file = *read;
    const double* heading = &file.headingDeg;
    const std::string& id = file.identifier;
    const double searchRadius = file.searchRadiusNmi;
    const double elevation = file.elevationFt;
    const std::string& airspaceCase = file.airspaceCase;
    const int svType = file.serviceVolumeType;
    double a = 0, b = 0;
    float cLat = float(file.navaid.latitude), cLon = float(file.navaid.longitude);
    const ServiceVolumeSize sv = GetServiceVolume(svType);
    if (svType <= 4) {
        if (svType == 1 || svType == 3) { a = 13; b = 9.85; } else { a = 9.7; b = 5.9; }
        geo.DistLL(float(a), float(*heading + 180), float(file.navaid.latitude), float(file.navaid.longitude), &cLat,
                   &cLon);
    } else if (svType <= 7) {
        a = sv.radius35Nmi;
    } else {
        a = file.serviceVolumeRadiusNmi;
    }
    // A search radius of 30 with a = 40 gives R0 = 70 and a map half-width of 77. Only sources
    // closer than R0 are drawn.
    const double R0 = std::max(searchRadius + a, 20.0);
    const int count = int(file.sources.size());
    // The counter advances once per source in each pass and updates the display about 20 times.
    // For 100 sources, maxValue is 220 and step is 11, so updates come at counter 1, 11, 22 and so
    // on.
    const int maxValue = 2 * count + 20;
    const int step = std::max(1, int(std::lround(maxValue / 20.0)));
    if (progress) progress->MaxValue(maxValue);

    Map map{plot, {}, 0, 0};
    map.setUp(1.1 * R0);
    const double R = map.R;
    if (svType > 4) map.crossHalf = R / 20;
    MapPage out;
    out.centreLat = cLat;
    out.centreLon = cLon;
    detail::setFonts(plot, 0.13, 0.1456, plot.PlotFontFace);
    const double size = kSymbolIn * map.panel.ScaleY;
    bool fm = false, vor = false, com = false, prop = false;
    int counter = 0, next = 0;
    // Pass 0 draws status-0 sources and pass 1 the status-1 ones, highlighted on top. Sources with
    // any other status are never drawn.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 1; j <= count; ++j) {
            const crv::formats::EmitterMapSource& src = file.sources[std::size_t(j - 1)];
            if (src.readable && src.proponentStatus == pass) {
                float d = 0, brg = 0;
                geo.LLDist(cLat, cLon, float(src.position.latitude), float(src.position.longitude), &d, &brg);
                if (d < R0) {
                    const double x = d * std::sin(brg * kDegToRad), y = d * std::cos(brg * kDegToRad);
                    const std::string& name = src.name;
                    int kind = -1;
                    // Frequency alone marks FM; above 107.9 the first letter of the name decides.
                    // Other sources get no symbol, yet in pass 1 they still set prop. Labels are
                    // the 1-based source index.
                    if (src.frequencyMHz <= 107.9) { kind = 0; fm = true; }
                    else if (!name.empty() && name[0] == 'V') { kind = 1; vor = true; }
                    else if (!name.empty() && name[0] == 'C') { kind = 2; com = true; }
                    if (kind >= 0) map.symbol(kind, x, y, size, std::to_string(j), pass == 1);
                    if (pass == 1) prop = true;
                }
            }
            if (++counter >= next) {
                next += step;
                if (progressStep(progress, counter)) {
                    out.canceled = true;
                    out.panel = map.panel;
                    return out;
                }
            }
        }
    }
    map.both([&](DrawContext& dc, bool) {
        if (svType <= 4) {
            PlotSectorPlan(dc, a * std::sin(*heading * kDegToRad), a * std::cos(*heading * kDegToRad), *heading,
                           sv.radius35Nmi, sv.radius10Nmi, 0);
            PlotEllipse(dc, 0, 0, searchRadius + a, searchRadius + b, *heading);
        } else {
            PlotCircle(dc, 0, 0, a);
            PlotCircle(dc, 0, 0, searchRadius + a);
            PlotLine(dc, -R / 20, 0, R / 20, 0);
            PlotLine(dc, 0, -R / 20, 0, R / 20);
        }
        PlotBox(dc, -R, R, R, -R);
    });
    map.latLonGrid(cLat, cLon);
    std::vector<std::string> text{
        "Airspace Case:  " + airspaceCase + "      Plot File:  " + fileName,
        "Navaid:  " + id + "      Frequency:  " + plain(file.frequencyMHz) + " MHz",
        "Heading:  " + (svType <= 4 ? std::to_string(std::lround(*heading)) + "\xB0" : std::string("N/A")) +
            "      Elevation:  " + plain(elevation) + " ft MSL",
        "Latitude:  " + FormatLatLon(file.navaid.latitude, 1, 1) + "      Longitude:  " +
            FormatLatLon(file.navaid.longitude, 2, 1),
        "Search Radius:  " + std::to_string(std::lround(searchRadius)) + " nmi"};
    map.pageTexts("Locations of RF Emitters", 8.4, text, -1);
    const double lx = 6.8;
    double y = 8.2;
    struct Entry { bool present; int kind; bool hl; const char* label; };
    // The Prop entry is a highlighted square.
    for (const Entry& e : {Entry{fm, 0, false, "FM"}, Entry{vor, 1, false, "VOR"}, Entry{com, 2, false, "COM"},
                           Entry{prop, 0, true, "Prop"}}) {
        if (!e.present) continue;
        y += 0.35;
        map.symbol(e.kind, lx - 0.5, y, kSymbolIn, "", e.hl);
        map.both([&](DrawContext& dc, bool) { PlotText(dc, e.label, lx, y, 4, 0); });
    }
    map.both([&](DrawContext& dc, bool) { PlotBox(dc, 6.0, 8.3, 7.2, y + 0.25); });
    out.panel = map.panel;
    return out;
}

}  // namespace crv::viewers
