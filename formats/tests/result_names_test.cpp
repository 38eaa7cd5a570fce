#include "crv/formats/result_names.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace crv::formats;

TEST(ResultNames, Base36OrdinalsAndPlotNames) {
    struct Case {
        std::string got, expected;
    } cases[] = {
        {base36Ordinal(5), "05"},
        {base36Ordinal(36), "10"},
        {base36Ordinal(40), "14"},
        {base36Ordinal(1295), "ZZ"},
        {a2PlotName(5, false), "05____A2.plt"},
        {a2PlotName(5, true), "05__A2B2.plt"},
        {b2PlotName(36), "10____B2.plt"},
        {b1TwoSignalPlotName(5, 40), "05_14___.plt"},
        {b1ThreeSignalPlotName(1, 36, 71), "01_10_1Z.plt"},
        {fmHorizontalPatternPlotName(7), "FmHorU07.ptx"},
        {fmHorizontalPatternPlotName(25), "FmHorU25.ptx"},
        {fmElementPatternPlotName(0), "FmVrt00.ptx"},
        {fmElementPatternPlotName(57), "FmVrt57.ptx"},
        {fmUserVerticalPatternPlotName(6), "FmVrtU6.ptx"},
        {localizerPatternPlotName(2), "LocHor02.ptx"},
        {localizerPatternPlotName(31), "LocHor31.ptx"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    EXPECT_EQ(b1ThreeSignalPlotName(1, 2, 3).size(), 12u);
    EXPECT_THROW(base36Ordinal(1296), std::out_of_range);
    EXPECT_THROW(base36Ordinal(-1), std::out_of_range);
}

// Every name a run writes is known for one of its results, for every
// station ordinal and every pattern the engine names: a run's clean-up
// finds each of them.
TEST(ResultNames, EveryNameARunWritesIsAResultName) {
    std::vector<std::string> names = {"Rfi.txt",  "RfiG.txt",    "Rcvr_Loc.plx", "Rcvr8Loc.plx",
                                      "A2B2.dbg", "B1_2Sig.dbg", "B1_3Sig.dbg",  "LocHorU.ptx"};
    for (int i = 0; i < 36 * 36; ++i) {
        names.push_back(a2PlotName(i, false));
        names.push_back(a2PlotName(i, true));
        names.push_back(b2PlotName(i));
        names.push_back(b1TwoSignalPlotName(i, 1295 - i));
        names.push_back(b1ThreeSignalPlotName(i, (i * 7) % 1296, 1295 - i));
    }
    for (int n = 1; n <= 25; ++n) names.push_back(fmHorizontalPatternPlotName(n));
    for (int e = 0; e <= 57; ++e) names.push_back(fmElementPatternPlotName(e));
    for (int n = 1; n <= 6; ++n) names.push_back(fmUserVerticalPatternPlotName(n));
    for (int t = 2; t <= 31; ++t) names.push_back(localizerPatternPlotName(t));
    for (const auto& name : names) EXPECT_TRUE(isRunResultName(name)) << name;
}

// Only the names as a run spells them: a file of the user's beside a case
// stays whatever its extension, and so do the run's input, its mark, the
// search files and a staged writer's temporary.
TEST(ResultNames, NoOtherNameIsAResultName) {
    const char* names[] = {
        // the user's own
        "notes.txt",
        "NOTES.TXT",
        "results.txt",
        "my.plt",
        "thesis.dbg",
        "figure.emf",
        "README.ptx",
        "case.dat",
        // the run's input and mark, the search files
        "Rfi.plt",
        "Rfi.unfinished",
        "nav@ABCD.plt",
        "nav@ABCD.txt",
        "fm@XYZ.plt",
        "fm@XYZ.txt",
        "com@X.txt",
        // other spellings of result names
        "rfi.txt",
        "RFI.TXT",
        "Rfi.TXT",
        "rcvr_loc.plx",
        "a2b2.dbg",
        "A2B2.DBG",
        "01____a2.plt",
        "01____A2.PLT",
        "0a____A2.plt",
        "fmhoru01.ptx",
        "FMVRT01.PTX",
        "LocHoru.ptx",
        // near misses of the plot and pattern names
        "1____A2.plt",
        "001____A2.plt",
        "01_____A2.plt",
        "01____A3.plt",
        "01____A1.plt",
        "01-02___.plt",
        "01_02_0.plt",
        "01_02__.plt",
        "01_02_03_.plt",
        "01_02-03.plt",
        "01__B2A2.plt",
        "01____A2.ptx",
        "FmHorU1.ptx",
        "FmHorU001.ptx",
        "FmVrtU12.ptx",
        "FmVrt1.ptx",
        "LocHor.ptx",
        "LocHor1.ptx",
        "LocHorUU.ptx",
        "FmVrtAB.ptx",
        // a staged writer's temporary, and names around the fixed ones
        "Rfi.txt.tmp123_4",
        "01____A2.plt.tmp9_1",
        "Rfi.txt.bak",
        "old Rfi.txt",
        "Rfi2.txt",
        ".Rfi.txt",
        "",
    };
    for (const char* name : names) EXPECT_FALSE(isRunResultName(name)) << '"' << name << '"';
}

// The file browser reads the stations back from any plot name a run writes,
// and from the same names in other letter cases; a name whose code is 0 or
// not base-36 names no station.
TEST(ResultNames, PlotNamesReadBackToTheirStations) {
    struct Case {
        std::string name, kind;
        std::vector<int> stations;
    } cases[] = {
        {a2PlotName(1, false), "A2", {1}},
        {a2PlotName(36, true), "A2B2", {36}},
        {b2PlotName(1295), "B2", {1295}},
        {b1TwoSignalPlotName(2, 3), "B1", {2, 3}},
        {b1ThreeSignalPlotName(1, 2, 71), "B1", {1, 2, 71}},
        {"0a____a2.PLT", "A2", {10}},
        {"01____A1.plt", "A1", {1}},
        {"zz_0b___.Plt", "B1", {1295, 11}},
        {"00____A2.plt", "", {}},
        {"01_00___.plt", "", {}},
        {"01_02_00.plt", "", {}},
        {"1_____A2.plt", "", {}},
        {"01____A2.txt", "", {}},
        {"01A___A2.plt", "", {}},
        {"01_02X__.plt", "", {}},
        {"Rfi.plt", "", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const ResultPlotName plot = readResultPlotName(c.name);
        EXPECT_EQ(plot.kind, c.kind) << c.name;
        EXPECT_EQ(plot.stations, c.stations) << c.name;
    }
}
