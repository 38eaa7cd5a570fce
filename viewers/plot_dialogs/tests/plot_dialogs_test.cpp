/*
 * Tests the plot parameters controller against a state from factoryState, and the display options
 * helpers. Controller tests call its methods directly and check values, captions, colours and what
 * accept writes into the state. Two tests go through ApplyPlotParameters with a settings store in
 * a temporary folder named after the process id. One of them makes the file read-only so that a
 * save fails. The display options tests check which frames a layout shows and what settingsAfter
 * returns.
 */
#include "crv/common/configuration.h"
#include "crv/viewers/display_options.h"
#include "crv/viewers/plot_parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace crv::common;
using namespace crv::viewers;
namespace fs = std::filesystem;

namespace {

// Current values equal the defaults, so nothing differs until a test changes one. The edition sets
// ModelType, which decides whether the navaid band is visible.
AppState factoryState(const char* edition = "SCI") {
    AppState s;
    s.DefIntLevelMin = 3;
    s.DefIntLevelIncr = 3;
    s.DefNavLevelMin = -99;
    s.DefNavLevelIncr = 6;
    s.DefPlotColors = kFactoryPlotColors;
    s.IntLevelMin = 3;
    s.IntLevelIncr = 3;
    s.NavLevelMin = -99;
    s.NavLevelIncr = 6;
    s.PlotColors = kFactoryPlotColors;
    s.ModelType = edition;
    return s;
}

// Navaid worked example: -99 + 12 * 6 = -27, which is both the last bounded class and the start of
// the open one.
TEST(PlotParameters, CaptionsOfTheDefaultBands) {
    const PlotParametersController c(factoryState());
    const auto i = c.captions(Band::Interference);
    const auto n = c.captions(Band::Navaid);
    EXPECT_EQ(i[0], "int <= 3");
    EXPECT_EQ(i[12], "int <= 39");
    EXPECT_EQ(i[13], "int >  39");
    EXPECT_EQ(n[0], "nav <= -99");
    EXPECT_EQ(n[12], "nav <= -27");
    EXPECT_EQ(n[13], "nav >  -27");
}

// Each value starts one step from its range end, so the first step reaches the end and the second
// is held there.
TEST(PlotParameters, ArrowKeysStopAtTheRangeEnds) {
    AppState s = factoryState();
    s.IntLevelMin = 49;
    s.IntLevelIncr = 2;
    s.NavLevelMin = -199;
    s.NavLevelIncr = 24;
    PlotParametersController c(s);
    c.step(Band::Interference, BandValue::Minimum, +1);
    c.step(Band::Interference, BandValue::Minimum, +1);
    EXPECT_EQ(c.value(Band::Interference, BandValue::Minimum), 50);
    c.step(Band::Interference, BandValue::Increment, -1);
    c.step(Band::Interference, BandValue::Increment, -1);
    EXPECT_EQ(c.value(Band::Interference, BandValue::Increment), 1);
    c.step(Band::Navaid, BandValue::Minimum, -1);
    c.step(Band::Navaid, BandValue::Minimum, -1);
    EXPECT_EQ(c.value(Band::Navaid, BandValue::Minimum), -200);
    c.step(Band::Navaid, BandValue::Increment, +1);
    c.step(Band::Navaid, BandValue::Increment, +1);
    EXPECT_EQ(c.value(Band::Navaid, BandValue::Increment), 25);
}

// Stored values far outside the ranges, down to the int16 lowest, come back at the nearest end of
// their range.
TEST(PlotParameters, StoredValuesOutsideTheRangesAreHeldAtTheirEnds) {
    AppState s = factoryState();
    s.IntLevelMin = 30000;
    s.IntLevelIncr = 0;
    s.NavLevelMin = -32768;
    s.NavLevelIncr = 400;
    const PlotParametersController c(s);
    EXPECT_EQ(c.value(Band::Interference, BandValue::Minimum), 50);
    EXPECT_EQ(c.value(Band::Interference, BandValue::Increment), 1);
    EXPECT_EQ(c.value(Band::Navaid, BandValue::Minimum), -200);
    EXPECT_EQ(c.value(Band::Navaid, BandValue::Increment), 25);
}

// Swapping the same pair twice restores the order, so accept finds no difference.
TEST(PlotParameters, OkWithNothingChangedWritesNothing) {
    AppState s = factoryState();
    PlotParametersController c(s);
    c.exchangeColours(0, 5);
    c.exchangeColours(0, 5);  // and back
    const AppState before = s;
    EXPECT_FALSE(c.accept(s));
    EXPECT_EQ(s.PlotColors, before.PlotColors);
}

// Swatch 0 cannot go up. In move mode the arrow carries colour 0 to index 1, and out of move mode
// only the focus moves. At index 13 a further arrow is held. A drop on itself does nothing, while
// a drop from 3 to 4 swaps the colours and selects 4.
TEST(PlotParameters, SwatchesMoveWithTheFocusInMoveMode) {
    PlotParametersController c(factoryState());
    c.focusSwatch(0);
    EXPECT_EQ(c.arrowOnSwatch(-1), 0);  // Up on swatch 1 does nothing
    c.toggleMoveMode();
    EXPECT_EQ(c.arrowOnSwatch(+1), 1);
    EXPECT_EQ(c.colour(1), kFactoryPlotColors[0]);
    EXPECT_EQ(c.colour(0), kFactoryPlotColors[1]);
    c.toggleMoveMode();
    EXPECT_EQ(c.arrowOnSwatch(+1), 2);  // plain focus move: no exchange
    EXPECT_EQ(c.colour(2), kFactoryPlotColors[2]);
    c.focusSwatch(13);
    EXPECT_EQ(c.arrowOnSwatch(+1), 13);
    c.dropSwatch(3, 3);
    EXPECT_EQ(c.colour(3), kFactoryPlotColors[3]);
    c.dropSwatch(3, 4);
    EXPECT_EQ(c.colour(4), kFactoryPlotColors[3]);
    EXPECT_EQ(c.selected(), 4);
}

// restoreDefaults changes only the controller, so without accept, as on Cancel, the state keeps
// its edited values.
TEST(PlotParameters, DefaultsThenCancelLeaveTheStateAlone) {
    AppState s = factoryState();
    s.IntLevelMin = 10;
    s.PlotColors[0] = 0x123456;
    const AppState before = s;
    PlotParametersController c(s);
    c.restoreDefaults(s);
    EXPECT_EQ(c.value(Band::Interference, BandValue::Minimum), 3);
    EXPECT_EQ(c.colour(0), kFactoryPlotColors[0]);
    // Cancel: nothing is accepted.
    EXPECT_EQ(s.IntLevelMin, before.IntLevelMin);
    EXPECT_EQ(s.PlotColors, before.PlotColors);
}

// With the FLD edition the navaid band is hidden, yet accept keeps its stored value of -80 while
// writing the interference change.
TEST(PlotParameters, FieldEditionHidesTheNavaidBandAndKeepsIt) {
    AppState s = factoryState("FLD");
    s.NavLevelMin = -80;
    PlotParametersController c(s);
    EXPECT_FALSE(c.navaidBandVisible());
    c.setValue(Band::Interference, BandValue::Minimum, 6);
    EXPECT_TRUE(c.accept(s));
    EXPECT_EQ(s.NavLevelMin, -80);
    EXPECT_EQ(s.IntLevelMin, 6);
}

TEST(PlotParameters, ChangesAreSavedAndRestoredThroughTheSettingsStore) {
    // The process id in the folder name keeps concurrent test runs apart.
    const fs::path dir = fs::temp_directory_path() / ("plot_params_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    crv::platform::SettingsStore store((dir / "settings.ini").string());
    AppState s = factoryState();
    PlotParametersController c(s);
    c.setValue(Band::Interference, BandValue::Increment, 4);
    c.setValue(Band::Navaid, BandValue::Minimum, -120);
    // Swapping colours 0 and 13 means the first saved colour must be factory colour 13.
    c.exchangeColours(0, 13);
    auto changed = ApplyPlotParameters(c, s, store);
    ASSERT_TRUE(changed) << changed.error();
    EXPECT_TRUE(*changed);
    EXPECT_EQ(store.get("Plot Parameters", "Int Level Incr", ""), "4");
    EXPECT_EQ(store.get("Plot Parameters", "Nav Level Min", ""), "-120");
    EXPECT_EQ(parsePlotColors(store.get("Plot Parameters", "Colors", ""))[0], kFactoryPlotColors[13]);
    // A second OK without changes writes nothing.
    const auto stamp = fs::last_write_time(dir / "settings.ini");
    // A controller built from the saved state differs in nothing, and the write time must stay the
    // same to prove no save happened.
    PlotParametersController again(s);
    auto second = ApplyPlotParameters(again, s, store);
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
    EXPECT_EQ(fs::last_write_time(dir / "settings.ini"), stamp);
    fs::remove_all(dir);
}

// An OK whose save fails (the settings file read-only for a moment) puts the
// values in use and says why; the next OK saves them, though it changes
// nothing itself, so they are not lost if the program never exits.
TEST(PlotParameters, TheOkAfterAFailedSaveSavesTheChange) {
    const fs::path dir = fs::temp_directory_path() / ("plot_params_retry_" + std::to_string(::getpid()));
    // Removes any folder left by an earlier run, so a leftover read-only file cannot disturb the
    // test.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.ini";
    crv::platform::SettingsStore store(file.string());
    AppState s = factoryState();
    // The file must exist before permissions 0444 can make it read-only for the failing apply.
    ASSERT_TRUE(SavePlotParameters(s, store));
    fs::permissions(file, fs::perms(0444));
    PlotParametersController c(s);
    c.setValue(Band::Interference, BandValue::Minimum, 9);
    const auto failed = ApplyPlotParameters(c, s, store);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find(file.string()), std::string::npos) << failed.error();
    // The failed apply still puts 9 in use, while the file keeps the saved 3.
    EXPECT_EQ(s.IntLevelMin, 9);
    EXPECT_EQ(store.get("Plot Parameters", "Int Level Min", ""), "3");

    fs::permissions(file, fs::perms(0644));
    PlotParametersController again(s);
    // Restoring permissions 0644 lets this apply save the pending 9, even though it changes
    // nothing itself.
    const auto retried = ApplyPlotParameters(again, s, store);
    ASSERT_TRUE(retried) << retried.error();
    EXPECT_FALSE(*retried);  // nothing differed from the values in use
    EXPECT_EQ(store.get("Plot Parameters", "Int Level Min", ""), "9");
    fs::remove_all(dir);
}

// Each frame shows exactly when its question was asked.
TEST(DisplayOptions, OnlyTheAskedFramesShow) {
    struct Case {
        DisplaySettings asked;
        bool d, f, p;
    } cases[] = {
        {{true, true, true}, true, true, true},
        {{false, true, true}, false, true, true},
        {{false, false, false}, false, false, false},
        {{true, false, false}, true, false, false},
    };
    for (const auto& c : cases) {
        const DisplayOptionsLayout l = layoutFor(c.asked);
        EXPECT_EQ(l.showDestination, c.d);
        EXPECT_EQ(l.showFieldStrength, c.f);
        EXPECT_EQ(l.showPlotType, c.p);
    }
}

TEST(DisplayOptions, Answers) {
    // Asking only the destination and choosing Printer.
    const DisplaySettings a = settingsAfter(false, {true, false, false}, {true, true, true});
    // Decibels and polar were answered true but not asked, so they come back false.
    EXPECT_TRUE(a.printOut);
    EXPECT_FALSE(a.decibels);
    EXPECT_FALSE(a.polarPlot);
    // Cancel leaves what was passed in.
    const DisplaySettings c = settingsAfter(true, {true, false, false}, {false, false, false});
    EXPECT_TRUE(c.printOut);
    // Nothing asked, OK: all false.
    const DisplaySettings n = settingsAfter(false, {}, {});
    EXPECT_FALSE(n.printOut || n.decibels || n.polarPlot);
}

}  // namespace
