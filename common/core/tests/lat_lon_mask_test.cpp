/*
 * Tests the coordinate text helpers and the angle maths. FormatLatLon is checked against exact
 * strings and then read back through ParseLatLon. The other tests cover DmsToDegrees, the input
 * masks, WrapAngle, XYToRangeBearing and the small number helpers. The round-trip test allows each
 * format's half-unit rounding, so a change to rounding shows up in both the table and the round
 * trip.
 */
#include "crv/common/lat_lon_mask.h"

#include <gtest/gtest.h>

#include <cmath>

#include "crv/common/math_utils.h"
#include "crv/formats/lat_lon.h"

namespace crv::common {

using crv::formats::DmsToDegrees;
using crv::formats::FormatLatLon;
using crv::formats::ParseLatLon;
namespace {

// deg is the single byte FormatLatLon writes as the degree mark; ParseLatLon also takes the
// two-byte UTF-8 form used below.
const std::string deg = "\xB0";

// Kind 1 is a latitude (N or S, two degree digits) and kind 2 a longitude (W or E, three digits),
// with positive longitudes west. Code 1 is degrees, minutes and seconds, 2 is decimal degrees to
// four places, 3 is degrees and decimal minutes, and 0 or any other code is the padded field with
// a minus sign. For -33.999999 in code 3 the minutes carry into the degrees, giving 34 00.00,
// rather than printing as 60.00.
TEST(FormatLatLon, WritesEveryDisplayCode) {
    struct Case {
        double value;
        int kind, fmt;
        std::string text;
    } cases[] = {
        {38.5, 1, 1, "N 38" + deg + " 30' 00\""},
        {-38.5, 1, 1, "S 38" + deg + " 30' 00\""},
        {77.25, 2, 1, "W 077" + deg + " 15' 00\""},
        {-77.25, 2, 1, "E 077" + deg + " 15' 00\""},
        {38.5, 1, 2, "N 38.5000" + deg},
        {-122.123456, 2, 2, "E 122.1235" + deg},
        {77.25, 2, 3, "W 077" + deg + " 15.00'"},
        {-33.999999, 1, 3, "S 34" + deg + " 00.00'"},  // 59.99994' would print as 60.00
        {38.5, 1, 0, " 38 30 00"},
        {77.25, 2, 0, "  77 15 00"},
        {-38.5, 1, 0, "-38 30 00"},
        {-122.5, 2, 0, "-122 30 00"},
        {38.5, 1, 7, " 38 30 00"},  // any other code is the data-file field
        // Between -1 and 0 degrees the field still says which hemisphere.
        {-0.5, 1, 0, " -0 30 00"},
        {-0.5, 2, 0, "  -0 30 00"},
        {-0.5, 1, 1, "S 00" + deg + " 30' 00\""},
        {-0.5, 2, 3, "E 000" + deg + " 30.00'"},
        {-0.0000001, 1, 0, "  0 00 00"},  // rounds to zero: no sign to keep
        // 59.5" is a half and goes to the even 60, carrying into minutes and degrees.
        {10 + 59 / 60.0 + 59.5 / 3600, 1, 1, "N 11" + deg + " 00' 00\""},
        {10 + 30 / 60.0 + 58.5 / 3600, 1, 1, "N 10" + deg + " 30' 58\""},
        {10 + 30 / 60.0 + 59.5 / 3600, 2, 0, "  10 31 00"},
        {45.999999, 1, 1, "N 46" + deg + " 00' 00\""},
        {0, 1, 1, "N 00" + deg + " 00' 00\""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLatLon(c.value, c.kind, c.fmt), c.text) << c.value << " " << c.fmt;
}

// Hemisphere letters in either case set the sign, with S and E negative. Empty text, blanks only
// or a lone letter read as 0. In the field form '-0' keeps its sign, so ' -0 30 00' reads as -0.5.
TEST(ParseLatLon, ReadsEveryFormAndBothLetterCases) {
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"N 38" + deg + " 30' 00\"", 38.5},
        {"s 38" + deg + " 30' 00\"", -38.5},
        {"e 077" + deg + " 15.00'", -77.25},
        {"w 77.25" + deg, 77.25},
        {"W 077\xC2\xB0 15' 00\"", 77.25},  // the degree sign as UTF-8
        {" 38 30 00", 38.5},
        {" -0 30 00", -0.5},
        {"  -0 30 00", -0.5},
        {"-12 30", -12.5},
        {"", 0},
        {"   ", 0},
        {"N", 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(ParseLatLon(c.text), c.value, 1e-12) << c.text;
}

TEST(ParseLatLon, ReadsBackWhatFormatLatLonWrites) {
    for (double v : {38.5, -38.5, 0.25, -0.25, -0.999, 89.123456, -77.0001}) {
        for (int fmt : {0, 1, 2, 3}) {
            for (int kind : {1, 2}) {
                // The tolerance is half the last printed unit: 0.5e-4 degrees for code 2, half a
                // hundredth of a minute (0.5/6000 degrees) for code 3, and half a second
                // (0.5/3600) for codes 0 and 1. The added 1e-12 absorbs floating error at exactly
                // half a unit.
                const double tolerance = fmt == 2 ? 0.5e-4 : fmt == 3 ? 0.5 / 6000 : 0.5 / 3600;
                EXPECT_NEAR(ParseLatLon(FormatLatLon(v, kind, fmt)), v, tolerance + 1e-12)
                    << v << " fmt " << fmt << " kind " << kind;
            }
        }
    }
}

// Empty minute or second text counts as zero. For example, 10 degrees and 36 seconds gives 10 +
// 36/3600 = 10.01.
TEST(DmsToDegrees, TakesTheSignFromTheDegreeText) {
    EXPECT_DOUBLE_EQ(DmsToDegrees("0", "30", "0"), 0.5);
    EXPECT_DOUBLE_EQ(DmsToDegrees("-12", "30", ""), -12.5);
    EXPECT_DOUBLE_EQ(DmsToDegrees("-0", "30", "0"), -0.5);
    EXPECT_DOUBLE_EQ(DmsToDegrees("10", "", "36"), 10.01);
}

// Each '#' is one digit: N and S masks get two degree digits, W and E three. Code 0 gives the same
// layout as code 3, unlike FormatLatLon, where 0 is the field.
TEST(LatLonMask, DropsADegreeDigitForLatitudes) {
    EXPECT_EQ(LatLonMask('N', 1), "N ##" + deg + " ##' ##\"");
    EXPECT_EQ(LatLonMask('W', 1), "W ###" + deg + " ##' ##\"");
    EXPECT_EQ(LatLonMask('S', 2), "S ##.####" + deg);
    EXPECT_EQ(LatLonMask('E', 2), "E ###.####" + deg);
    EXPECT_EQ(LatLonMask('N', 3), "N ##" + deg + " ##.##'");
    EXPECT_EQ(LatLonMask('E', 0), "E ###" + deg + " ##.##'");
}

// Results lie in [low, high), so 360 wraps to 0 while -180 stays -180. At 1e30 subtracting 360
// leaves a float unchanged, yet the result must still end in range. NaN stays NaN, infinity stays
// infinite, and an infinite span leaves the value as it is.
TEST(WrapAngle, StepsBy360AndAlwaysEnds) {
    EXPECT_FLOAT_EQ(WrapAngle(725, 0, 360), 5);
    EXPECT_FLOAT_EQ(WrapAngle(-10, 0, 360), 350);
    EXPECT_FLOAT_EQ(WrapAngle(360, 0, 360), 0);
    EXPECT_FLOAT_EQ(WrapAngle(190, -180, 180), -170);
    EXPECT_FLOAT_EQ(WrapAngle(-180, -180, 180), -180);
    // Far beyond where subtracting 360 changes a float.
    const float huge = WrapAngle(1.0e30f, 0, 360);
    EXPECT_GE(huge, 0);
    EXPECT_LT(huge, 360);
    const float hugeNegative = WrapAngle(-3.0e12f, 0, 360);
    EXPECT_GE(hugeNegative, 0);
    EXPECT_LT(hugeNegative, 360);
    EXPECT_TRUE(std::isnan(WrapAngle(NAN, 0, 360)));
    EXPECT_TRUE(std::isinf(WrapAngle(INFINITY, 0, 360)));
    EXPECT_FLOAT_EQ(WrapAngle(10, 0, INFINITY), 10);
}

// Bearing runs clockwise from +y. For example, (3,4) gives range 5 and atan(3/4) = 36.87 degrees,
// and (-1,1) gives 315 rather than -45.
TEST(XYToRangeBearing, MeasuresClockwiseFromNorth) {
    struct Case {
        float x, y, range, bearing;
    } cases[] = {
        {0, 5, 5, 0}, {5, 0, 5, 90}, {0, -5, 5, 180}, {-5, 0, 5, 270}, {3, 4, 5, 36.869898f}, {-1, 1, 1.4142135f, 315},
    };
    for (const auto& c : cases) {
        float range = 0, bearing = 0;
        XYToRangeBearing(c.x, c.y, range, bearing);
        EXPECT_NEAR(range, c.range, 1e-5) << c.x << "," << c.y;
        EXPECT_NEAR(bearing, c.bearing, 1e-4) << c.x << "," << c.y;
    }
}

// Atan2 takes y first: Atan2(1, 0) is pi/2, and Atan2(0, -1) returns +pi rather than -pi.
TEST(Numbers, MaxMinAtan) {
    EXPECT_EQ(MaxOf(2, 3), 3);
    EXPECT_EQ(MinOf(2, 3), 2);
    EXPECT_DOUBLE_EQ(Atan2(1, 0), kPi / 2);
    EXPECT_DOUBLE_EQ(Atan2(-1, 0), -kPi / 2);
    EXPECT_DOUBLE_EQ(Atan2(0, -1), kPi);
    EXPECT_NEAR(Atan2(-1, -1), -3 * kPi / 4, 1e-12);
}

}  // namespace
}  // namespace crv::common
