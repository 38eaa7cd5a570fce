// Interference at the ground receiver of a VHF COM facility: one fixed point
// at the site, checked against every proponent (in-band and out-of-band) and
// against the two- and three-signal intermodulation products of the stations
// near the site, with fixed level criteria. Appends its section to the report
// and writes no plot.
#include <algorithm>
#include <cmath>
#include <optional>

#include "case_input.h"
#include "criteria.h"
#include "crv/formats/result_names.h"
#include "crv/platform/output_file.h"
#include "crv/platform/text_file.h"
#include "edit_list.h"
#include "evaluation_exports.h"
#include "export_call.h"
#include "failure.h"
#include "fixed_text.h"
#include "fm_level.h"
#include "geodesy.h"
#include "imod_lists.h"
#include "report_file.h"
#include "run_folder.h"

namespace crv::engine {

namespace {

// The routine name, padded to fifteen columns, that every report call, list call and failure in
// this file carries.
constexpr const char* kRoutine = "GrndCOM        ";
// Marks a station that has no level: results() lists a level that does not exceed its limit only
// when it is above -998, so stations in the 108–137 MHz band and stations beyond the horizon stay
// out of the listing.
constexpr double kNotComputed = -999;
// A proponent counts one case for an in-band level above -104 dBm and another for an out-of-band
// level above -4 dBm, so one station can add two cases.
constexpr double kInBandLimitDbm = -104;
constexpr double kOutOfBandLimitDbm = -4;
// An intermodulation combination meets the criteria when at least one signal is above -10 dBm and
// none is below -30 dBm.
constexpr double kPrimaryLevelDbm = -10;
constexpr double kSecondaryLevelDbm = -30;

// Out-of-band rejection of the ground receiver by FM frequency (MHz); each
// upper bound belongs to its own segment.
double outOfBandRejectionDb(double f) {
    // The segments meet at their bounds (at 100 MHz both give 1.5 dB, at 500 MHz both give 44.5
    // dB), so the curve has no jumps; for example, 98 MHz gives 50 - 0.485 * 98 = 2.47 dB.
    if (f <= 100) return 50 - 0.485 * f;
    if (f <= 150) return 1.5 - 0.02 * (f - 100);
    if (f <= 200) return 0.5 + 0.45 * (f - 150);
    if (f <= 300) return 23 + 0.085 * (f - 200);
    if (f <= 400) return 31.5 + 0.02 * (f - 300);
    if (f <= 500) return 33.5 + 0.11 * (f - 400);
    if (f <= 600) return 44.5 - 0.25 * (f - 500);
    if (f <= 700) return 19.5 - 0.035 * (f - 600);
    return 16 - 0.01 * (f - 700);
}

// Saturates at 32767, so the 16-bit case count never wraps to negative.
std::int16_t plusOne(std::int16_t n) { return n < 32767 ? static_cast<std::int16_t>(n + 1) : n; }

// A single run at the facility site; the object is meant for one run() call, and its destructor
// tidies up whenever run() did not reach its end.
class GroundCom {
public:
    GroundCom(const EngineState& state, Progress& progress, std::int16_t& cases)
        : state_(state), progress_(progress), cases_(cases) {}

    ~GroundCom() {
        // done_ is set only after the report has closed, so an exception from any step (a failure,
        // a cancel at a checkpoint) leaves it false.
        if (done_) return;
        // Cancelled or failed: leave neither the report nor a half-written
        // debugging file nor the temporary lists behind.
        report_.discard();
        if (debug_) debug_->discard();
        crv::platform::removeFile(list2Path_);
        crv::platform::removeFile(list3Path_);
    }

    void run() {
        const int imod = state_.options.intermodType;
        // Intermod types 3 and 4 check only intermodulation, and type 0 checks only the
        // proponents; every other type does both.
        const bool withStationChecks = imod != 3 && imod != 4;
        list2Path_ = state_.paths.tempFolder + kImod2ListName;
        list3Path_ = state_.paths.tempFolder + kImod3ListName;

        // The receiver stands 40 ft above the field at the site itself.
        site_.id = 0;
        site_.distanceNmi = 0;
        site_.azimuthDeg = 0;
        site_.altitudeFt = state_.navaid.fieldElevationFt + 40;
        // toSite_ and near are indexed by slot from 1 to n, and element 0 is unused; only stations
        // within 1 nmi of the site take part in the intermodulation lists.
        const std::size_t n = state_.stations.size();
        toSite_.assign(n + 1, {});
        StationFilter near(n + 1, false);
        for (std::size_t s = 1; s <= n; ++s) {
            const Station& st = state_.slot(static_cast<int>(s));
            toSite_[s] = LLDist(st.latitude, st.longitude, state_.navaid.latitude, state_.navaid.longitude);
            near[s] = toSite_[s].distanceNmi <= 1;
        }

        report_.append(state_.paths.runFolder, kRoutine, resultGuard(state_));
        // The blank line before the heading appears only when intermodulation checks follow.
        if (imod != 0) report_.line("");
        report_.write("(/,/,1X,'GROUND COMM FACILITY')");
        report_.separator();

        // counter_ starts as if the n distances were already done; for example, with n = 10, 3
        // proponents, 20 two-signal and 5 three-signal records, total_ = 10 + 3 + 25 + 10 = 48 and
        // counter_ starts at 20.
        counter_ = static_cast<double>(n);
        total_ = static_cast<double>(n) + (withStationChecks ? static_cast<double>(state_.proponents.size()) : 0);
        int count2 = 0, count3 = 0;
        if (imod != 0) {
            // The lists go to the temporary folder and are read back later; comWindowKHz gives a 0
            // kHz window for intermod types 2, 4 and 6 and 100 kHz otherwise.
            count2 = ListImod2(state_, list2Path_, comWindowKHz(state_), near, kRoutine);
            count3 = ListImod3(state_, list3Path_, comWindowKHz(state_), near, kRoutine);
            total_ += count2 + count3 + static_cast<double>(n);
            counter_ += static_cast<double>(n);
        }

        // The proponent checks come first, so their report sections come before the two-signal and
        // then the three-signal sections.
        if (withStationChecks) ComStation();
        if (imod != 0) {
            ComImod<2>(count2, list2Path_);
            ComImod<3>(count3, list3Path_);
        }
        // The report must close before done_ is set, so a failed close still lets the destructor
        // discard the report.
        report_.close(kRoutine);
        done_ = true;
    }

private:
    // Called once for each proponent and for each list record, including repeats, so counter_
    // reaches total_ at the end.
    void tick() {
        counter_ += 1;
        progress_.checkpoint(counter_, total_);
    }

    bool debugging() const { return state_.options.outputStyle == 3; }

    // Appends to a debugging file of an earlier export for one phase.
    void openDebug(const char* name) {
        // Each phase opens its own writer, and closeDebug resets it, so the writer never carries
        // over from one phase to the next.
        if (!debugging()) return;
        debug_.emplace();
        const std::string path = state_.paths.runFolder + name;
        if (auto opened = debug_->open(path, crv::platform::WriteMode::Extend, resultGuard(state_)); !opened)
            fail(kRoutine, extendFailureText("Could not open debugging file", path, opened.error()));
        // Extended, it holds this call's lines: a call that does not finish
        // leaves it no more than the report.
        noteResultFile(path);
    }
    void closeDebug() {
        if (!debug_) return;
        const std::string path = debug_->path();
        if (auto closed = debug_->close(); !closed)
            failWrite(kRoutine, "Could not write debugging file", path, closed.error());
        debug_.reset();
    }
    // Only called while debugging, after openDebug has either opened debug_ or failed.
    void debugLine(const char* layout, const std::vector<EditValue>& values) {
        debug_->writeLine(" GROUND");
        for (const auto& l : editLines(layout, values)) debug_->writeLine(l);
    }

    void ComStation() {
        const auto& proponents = state_.proponents;
        const double e = state_.navaid.fieldElevationFt;
        const double fN = state_.navaid.frequencyMHz;
        // Indexed by slot and filled with kNotComputed, so any station skipped below keeps a value
        // that results() does not list.
        inBand_.assign(state_.stations.size() + 1, kNotComputed);
        outOfBand_.assign(state_.stations.size() + 1, kNotComputed);
        openDebug(crv::formats::kA2B2DebugName);

        for (const int s : proponents) {
            tick();
            const Station& st = state_.slot(s);
            const double f = st.frequencyMHz;
            // Stations in the 108–137 MHz band are not checked here, though they were already
            // counted by tick().
            if (f >= 108 && f <= 137) continue;
            const double distance = toSite_[static_cast<std::size_t>(s)].distanceNmi;
            // Radio horizon in nmi, from the antenna and receiver heights above the field; for
            // example, an antenna 1000 ft and a receiver 40 ft above the field give 1.23 * (31.62
            // + 6.32) = 46.7 nmi.
            const double horizon = 1.23 * (std::sqrt(std::max(st.antennaElevationFt - e, 0.0)) +
                                           std::sqrt(std::max(site_.altitudeFt - e, 0.0)));
            // Beyond the radio horizon a station cannot interfere; the
            // debugging output still shows its values, which count nowhere.
            const bool beyond = horizon <= distance;
            if (beyond && !debugging()) continue;

            // The in-band rejection grows with ERP but is capped: 10 kW gives 10 + 73 = 83, which
            // is held to 80 dB.
            const double ra = std::min(10 * std::log10(st.erpKw) + 73, 80.0);
            const double rb = outOfBandRejectionDb(f);
            const double level = FMLevel(state_, s, 10 * std::log10(st.erpKw) + 24.36 - 3, distance,
                                         toSite_[static_cast<std::size_t>(s)].bearingDeg, site_);
            // Both levels come from the same FMLevel result; they differ only in the frequency
            // term (the navaid's or the station's) and in the rejection that is subtracted.
            const double inBand = level - 20 * std::log10(fN) - ra;
            const double outOfBand = level - 20 * std::log10(f) - rb;
            const bool a1 = !beyond && inBand > kInBandLimitDbm;
            const bool b2 = !beyond && outOfBand > kOutOfBandLimitDbm;
            // Values and cases are recorded only inside the horizon; beyond it the computed values
            // reach the debugging output alone.
            if (!beyond) {
                inBand_[static_cast<std::size_t>(s)] = inBand;
                outOfBand_[static_cast<std::size_t>(s)] = outOfBand;
                if (a1) cases_ = plusOne(cases_);
                if (b2) cases_ = plusOne(cases_);
            }
            if (debugging()) {
                report_.separator();
                report_.write(
                    "(5X,'DISRX ',9X,'RAD   ',9X,'RXELEV',9X,'PDBMA1',9X,'PDBMB2',/,"
                    "6X,'A1TH  ',9X,'B2TH  ',9X,'SR    ',9X,'LA',/,7X,'LOSFLG/A1FLG/B2FLG')");
                report_.separator();
                report_.write("(1X,5(E14.4,1X))",
                              {site_.distanceNmi, site_.azimuthDeg, site_.altitudeFt, inBand, outOfBand});
                report_.write("(2X,4(E14.4,1X))", {kInBandLimitDbm, kOutOfBandLimitDbm, ra, rb});
                report_.write("(7X,2(L1,1X),L1,/)", {beyond, a1, b2});
                debugLine("(1X,7(E14.4,1X))", {site_.distanceNmi, site_.azimuthDeg, site_.altitudeFt, inBand, outOfBand,
                                               kInBandLimitDbm, kOutOfBandLimitDbm});
            }
        }
        closeDebug();
        if (debugging()) report_.separator();
        // Out-of-band results are reported before in-band results.
        results("out-of-band", outOfBand_, kOutOfBandLimitDbm,
                "(1X,'The out-of-band level for station ',I4,' (',A,', ',F7.3,') is',F6.1,' dBm.')",
                "(1X,'This exceeds the out-of-band limit of',I3,' dBm by',F5.1,' dB.',/)",
                "(1X,'This does not exceed the out-of-band limit of',I3,' dBm.',/)");
        results("in-band", inBand_, kInBandLimitDbm,
                "(1X,'The in-band level for station ',I4,' (',A,', ',F7.3,') is',F7.1,' dBm.')",
                "(1X,'This exceeds the in-band limit of',I5,' dBm by',F5.1,' dB.',/)",
                "(1X,'This does not exceed the in-band limit of',I5,' dBm.',/)");
    }

    void results(const char* kind, const std::vector<double>& value, double limit, const char* levelLine,
                 const char* exceedsLine, const char* keepsLine) {
        report_.write("(/,1X,'Results of check for ',A,' interference')", {std::string(kind)});
        report_.separator();
        bool any = false;
        const auto& proponents = state_.proponents;
        // Proponents are listed in reverse order of the proponent list.
        for (auto it = proponents.rbegin(); it != proponents.rend(); ++it) {
            const Station& st = state_.slot(*it);
            const double v = value[static_cast<std::size_t>(*it)];
            const bool exceeds = v > limit;
            // With outputStyle 2 or higher, computed levels that do not exceed the limit are
            // listed as well; the -998 test still leaves out kNotComputed.
            if (!exceeds && !(state_.options.outputStyle >= 2 && v > -998)) continue;
            report_.write(levelLine,
                          {static_cast<long long>(st.ordinal), withoutPadding(st.callSign), st.frequencyMHz, v});
            if (exceeds) {
                any = true;
                // The limit is cast to an integer for the I3 and I5 edits; both limits are whole
                // numbers, so nothing is lost.
                report_.write(exceedsLine, {static_cast<long long>(limit), v - limit});
            } else {
                report_.write(keepsLine, {static_cast<long long>(limit)});
            }
        }
        if (!any) report_.write("(1X,'No ',A,' interference found.',/)", {std::string(kind)});
    }

    template <int N>
    void ComImod(int count, const std::string& listPath) {
        const bool two = N == 2;
        // No records means finishList wrote no file, so nothing is read.
        if (count == 0) {
            report_.write(two ? "(/,/,1X,'There are no 2-signal intermodulation ','combinations for this data file.',/)"
                              : "(/,/,1X,'There are no 3-signal intermodulation ','combinations for this data file.')");
            return;
        }
        // readImodList fails on any damaged line, so every record reaching the loop has parsed
        // fields.
        const ImodRecords records = readImodList(listPath, N, kRoutine);
        report_.write(two ? "(/,1X,'Results of check for 2-signal intermodulation ','interference')"
                          : "(/,1X,'Results of check for 3-signal intermodulation ','interference')");
        report_.separator();
        openDebug(two ? crv::formats::kB1TwoSignalDebugName : crv::formats::kB1ThreeSignalDebugName);

        bool anyMet = false;
        for (const ImodRecord& rec : records) {
            tick();
            // A repeat has the same signals and product as the line before it; it is still ticked,
            // but it adds no case and no report lines.
            if (rec.repeat) continue;
            std::array<double, N> level{}, rejection{};
            for (std::size_t k = 0; k < N; ++k) {
                const int s = rec.slots[k];
                const Station& st = state_.slot(s);
                // Each signal's level takes off the antenna rejection and the 20 log10 term at
                // that station's own frequency.
                rejection[k] = AntRej(state_, st.frequencyMHz);
                level[k] = FMLevel(state_, s,
                                   10 * std::log10(st.erpKw) + 24.36 - 20 * std::log10(st.frequencyMHz) - rejection[k],
                                   toSite_[static_cast<std::size_t>(s)].distanceNmi,
                                   toSite_[static_cast<std::size_t>(s)].bearingDeg, site_);
            }
            const bool primary = std::any_of(level.begin(), level.end(), [](double l) { return l > kPrimaryLevelDbm; });
            const bool weak = std::any_of(level.begin(), level.end(), [](double l) { return l < kSecondaryLevelDbm; });
            // For example, levels of -8 and -25 dBm meet the criteria, but -8 and -35 dBm do not,
            // because -35 is below the secondary level.
            const bool meets = primary && !weak;
            if (meets) {
                cases_ = plusOne(cases_);
                anyMet = true;
            }
            // anyMet is cumulative, so the debugging flag shows whether any combination so far,
            // this one included, has met the criteria.
            if (debugging()) writeDebug<N>(level, rejection, anyMet, meets);
            if (meets || state_.options.outputStyle >= 2) {
                report_.write(two ? "(1X,'Two-signal intermod at ',F7.3,' MHz (offset of ',I3,' kHz):')"
                                  : "(1X,'Three-signal intermod at ',F7.3,' MHz (offset of ',I3,' kHz):')",
                              {rec.productMHz, static_cast<long long>(productOffsetKHz(state_, rec.productMHz))});
                for (std::size_t k = 0; k < N; ++k) {
                    const Station& st = state_.slot(rec.slots[k]);
                    std::string line =
                        editLines("(3X,'Station ',I4,' (',A,', ',F7.3,')')",
                                  {static_cast<long long>(st.ordinal), leftSet(st.callSign, 7), st.frequencyMHz})
                            .front();
                    // Each signal is described against the primary level first, then the secondary
                    // level, so only the highest level it exceeds is named.
                    if (level[k] > kPrimaryLevelDbm)
                        line += editLines("(1X,'exceeds primary level of -10 dBm by',F5.1,' dB.')",
                                          {level[k] - kPrimaryLevelDbm})
                                    .front();
                    else if (level[k] > kSecondaryLevelDbm)
                        line += editLines("(1X,'exceeds secondary level of -30 dBm by',F5.1,' dB.')",
                                          {level[k] - kSecondaryLevelDbm})
                                    .front();
                    else
                        line += editLines("(1X,'does not exceed secondary level of -30 dBm.')", {}).front();
                    report_.line(line);
                }
                report_.write(meets ? "(3X,'This meets the criteria for interference.',/)"
                                    : "(3X,'This does not meet the criteria for',' interference.',/)");
            }
        }
        // The list is removed once it has been read; on an earlier failure, the destructor removes
        // it instead.
        crv::platform::removeFile(listPath);
        closeDebug();
        if (!anyMet) {
            // While debugging, a blank line separates the last debugging block from the closing
            // line.
            if (debugging()) report_.line("");
            report_.write(two ? "(1X,'No 2-signal intermodulation interference found.',/)"
                              : "(1X,'No 3-signal intermodulation interference found.')");
        }
    }

    template <int N>
    void writeDebug(const std::array<double, N>& level, const std::array<double, N>& rejection, bool some, bool meets) {
        const double d = site_.distanceNmi, az = site_.azimuthDeg, alt = site_.altitudeFt;
        report_.separator();
        if constexpr (N == 2) {
            report_.write(
                "(5X,'DISRX  ',8X,'RAD    ',8X,'RXELEV ',8X,'PDBM(1)',8X,'PDBM(2)',/,"
                "6X,'B1TH2  ',8X,'PCUT   ',8X,'REJ(1) ',8X,'REJ(2)',/,7X,'SOME2F/FAIL2F')");
            report_.separator();
            report_.write("(1X,5(E14.4,1X))", {d, az, alt, level[0], level[1]});
            report_.write("(2X,4(E14.4,1X))", {kPrimaryLevelDbm, kSecondaryLevelDbm, rejection[0], rejection[1]});
            report_.write("(7X,L1,1X,L1,/)", {some, meets});
            debugLine("(1X,7(E14.4,1X))", {d, az, alt, level[0], level[1], kPrimaryLevelDbm, kSecondaryLevelDbm});
        } else {
            report_.write(
                "(5X,'DISRX  ',8X,'RAD    ',8X,'RXELEV ',8X,'PDBM(1)',8X,'PDBM(2)',/,"
                "6X,'PDBM(3)',8X,'B1TH3  ',8X,'PCUT   ',8X,'REJ(1) ',8X,'REJ(2)',/,7X,'REJ(3)',/,"
                "8X,'SOME3F/FAIL3F')");
            report_.separator();
            report_.write("(1X,5(E14.4,1X))", {d, az, alt, level[0], level[1]});
            report_.write("(2X,5(E14.4,1X))",
                          {level[2], kPrimaryLevelDbm, kSecondaryLevelDbm, rejection[0], rejection[1]});
            report_.write("(3X,E14.4)", {rejection[2]});
            report_.write("(8X,L1,1X,L1,/)", {some, meets});
            debugLine("(1X,8(E14.4,1X))",
                      {d, az, alt, level[0], level[1], level[2], kPrimaryLevelDbm, kSecondaryLevelDbm});
        }
    }

    const EngineState& state_;
    Progress& progress_;
    // The caller's counter, which both checks add to; it is updated even if the run later fails.
    std::int16_t& cases_;
    ReportFile report_;
    std::optional<crv::platform::TextWriter> debug_;
    std::string list2Path_, list3Path_;
    // The fixed receiver at the site, at distance 0 and azimuth 0, used in every FMLevel call.
    ReceiverPoint site_;
    std::vector<DistBearing> toSite_;
    std::vector<double> inBand_, outOfBand_;
    // Only run() sets the real totals; tick() reports counter_ against total_ at every step.
    double counter_ = 0, total_ = 1;
    bool done_ = false;
};

}  // namespace

// Loads the case into the shared state and enters its run folder before the check; the temporary
// GroundCom is destroyed at the end of the statement, so on any exception its destructor discards
// the partial output.
void runGrndCOM(const char* runFolder, Progress& progress, std::int16_t& cases) {
    EngineState& state = sharedState();
    ReadData(state, argumentText(runFolder, 260, kRoutine, "run folder"));
    enterRunFolder(state);
    GroundCom(state, progress, cases).run();
}

}  // namespace crv::engine
