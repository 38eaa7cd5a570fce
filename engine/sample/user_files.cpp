// The user folder of the sample workspace: radiation patterns, calibration
// tables and receiver test points, written by the units the editors save
// them with (crv/formats/user_data_file.h, rcvr_points_file.h).
#include <cmath>

#include "crv/formats/rcvr_points_file.h"
#include "crv/formats/user_data_file.h"
#include "crv/platform/text_file.h"
#include "sample_common.h"

namespace crv::sample {

namespace {
constexpr double kPi = 3.14159265358979323846;

namespace formats = crv::formats;

// Replaced whole, as the editors save them.
bool writeBytes(const std::string& path, const std::string& bytes) {
    return written(path, crv::platform::writeFileAtomic(path, bytes));
}

// A table of the kind (its fixed x values), described.
formats::UserData table(int kind, const std::string& description) {
    formats::UserData data = formats::newUserData(kind);
    data.description = description;
    return data;
}

// The values in percent of the maximum; the file holds them in dB when the
// scale is 1.
bool pattern(const std::string& path, const std::string& description, int kind, int scale, double gain,
             double (*relative)(double angle, int variant), int variant) {
    formats::UserData data = table(kind, description);
    data.scale = scale;
    data.gain = gain;
    double maximum = 0;
    for (double x : data.x) maximum = std::max(maximum, relative(x, variant));
    for (std::size_t k = 0; k < data.x.size(); ++k) data.values[k] = 100.0 * relative(data.x[k], variant) / maximum;
    return writeBytes(path, formats::writeUserDataFile(data));
}

double horizontal(double angle, int variant) {
    const double a = angle * kPi / 180.0;
    switch (variant) {
        case 1: return 0.55 + 0.45 * std::cos(a);                        // cardioid toward north
        case 2: return 0.3 + 0.7 * std::fabs(std::cos(a));               // peanut, north-south
        default: return 0.4 + 0.6 * std::pow(std::fabs(std::sin(a)), 2);  // east-west
    }
}

double vertical(double angle, int bays) {
    // A stacked array: main beam at the horizon, nulls above it.
    const double a = angle * kPi / 180.0;
    const double psi = bays * kPi / 2.0 * std::sin(a);
    const double af = std::fabs(psi) < 1e-9 ? 1.0 : std::fabs(std::sin(psi) / (bays * std::sin(psi / bays)));
    return std::max(af * std::cos(a), 0.01);
}

double localizer(double angle, int) {
    const double a = angle * kPi / 180.0;
    return std::max(std::pow(std::cos(a / 2.0), 6.0), 0.003);
}
}  // namespace

bool writeUserFiles(const std::string& folder) {
    // Localizer every 5 degrees, FM horizontal every 10, FM vertical every 2.5:
    // the kinds' own steps.
    bool ok = pattern(folder + "LocHor.pat", "Sample log-periodic array", 3, 1, 14.0, localizer, 0);
    ok = ok && pattern(folder + "FmHor01.pat", "Cardioid, north lobe", 1, 0, 0.0, horizontal, 1);
    ok = ok && pattern(folder + "FmHor02.pat", "Peanut, north-south", 1, 1, 0.0, horizontal, 2);
    ok = ok && pattern(folder + "FmHor03.pat", "Peanut, east-west", 1, 0, 0.0, horizontal, 3);
    for (int n = 1; n <= 6 && ok; ++n) {
        const int bays = 2 * n;
        ok = pattern(folder + "FmVrt" + std::to_string(n) + ".pat", std::to_string(bays) + "-bay stacked array", 2,
                     n % 2, 0.0, vertical, bays);
    }
    if (!ok) return false;

    // Antenna rejection (dB) from 88 to 136 MHz.
    formats::UserData antenna = table(4, "Sample airborne antenna");
    for (std::size_t i = 0; i < antenna.x.size(); ++i) antenna.values[i] = 2.0 + 0.25 * std::fabs(antenna.x[i] - 112.0);
    // The interference threshold at each receiver level from -101 to -51 dBm.
    formats::UserData receiver = table(5, "Sample receiver");
    for (std::size_t i = 0; i < receiver.x.size(); ++i) receiver.values[i] = -12.0 - 0.4 * (receiver.x[i] + 101);
    // Range and bearing from the navaid (bearings -180 to 180 as the editor
    // holds them), and the elevation.
    formats::RcvrPoints points;
    points.format = 0;
    points.description = "Sample points, localizer";
    for (int i = 0; i < 8; ++i)
        points.points.push_back({3.0 + 2.0 * i, i <= 4 ? 45.0 * i : 45.0 * i - 360.0, 1000.0 + 250 * i});
    return writeBytes(folder + "Antenna.cal", formats::writeUserDataFile(antenna)) &&
           writeBytes(folder + "Receiver.cal", formats::writeUserDataFile(receiver)) &&
           writeBytes(folder + "RcvrTest.pts", formats::writeRcvrPointsFile(points));
}

}  // namespace crv::sample
