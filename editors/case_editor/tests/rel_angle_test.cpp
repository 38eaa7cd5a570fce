// The relative grid angle dialog's presets and results.
#include <gtest/gtest.h>

#include "crv/editors/case_editor/rel_angle.h"
#include "crv/testing/recording_presenter.h"

using namespace crv::editors;

// Each case builds the dialog from a course and a grid angle and checks the preset orientation,
// box text and box enabling. It then optionally picks another orientation or types a value, and
// checks validation and the result.
TEST(RelAngle, PresetAndResult) {
    struct Case {
        float course, grid;
        Orientation preset;
        const char* box;
        Orientation chosen;
        const char* typed;
        float expected;
    };
    // Angles wrap past 360: course 350 and grid 5 preset Left with "15". Choosing Right with 15
    // gives 350 - 15 = 335, and course 10 Right 20 gives 350.
    const Case cases[] = {
        {90, 100, Orientation::Left, "10", Orientation::Left, nullptr, 100},
        {90, 80, Orientation::Right, "10", Orientation::Right, nullptr, 80},
        {90, 90, Orientation::Center, " 0", Orientation::Center, nullptr, 90},
        {350, 5, Orientation::Left, "15", Orientation::Left, nullptr, 5},
        {350, 5, Orientation::Left, "15", Orientation::Right, "15", 335},
        {10, 10, Orientation::Center, " 0", Orientation::Right, "20", 350},
        {359.5f, 359.5f, Orientation::Center, " 0", Orientation::Center, nullptr, 359.5f},
    };
    for (const Case& c : cases) {
        crv::testing::RecordingPresenter presenter;
        RelAngleLogic d(c.course, c.grid);
        EXPECT_EQ(d.orientation(), c.preset) << c.course << " " << c.grid;
        EXPECT_EQ(d.text(), c.box);
        EXPECT_EQ(d.boxEnabled(), c.preset != Orientation::Center);
        // Only a differing choice is selected, so preset cases test the untouched result.
        if (c.chosen != c.preset) d.selectOrientation(c.chosen, true);
        if (c.typed) d.setText(c.typed);
        // A failed ASSERT here ends the whole test, not just this case.
        ASSERT_TRUE(d.validate(presenter));
        EXPECT_FLOAT_EQ(d.result(), c.expected) << c.course << " " << c.grid;
    }
}

// A grid angle far from the course is shown whole and refused, never cut to
// its first two digits.
TEST(RelAngle, AngleBeyondTheRangeIsShownWholeAndRefused) {
    crv::testing::RecordingPresenter presenter;
    // 190 - 90 = 100, three digits and above the box's 0 to 35 range.
    RelAngleLogic d(90, 190);
    EXPECT_EQ(d.text(), "100");
    EXPECT_FALSE(d.validate(presenter));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].text, " Value must be in the range 0 to 35. ");
    EXPECT_EQ(presenter.messages[0].title, "Input Error");
    d.setText("36");
    EXPECT_FALSE(d.validate(presenter));
    d.setText("35");
    ASSERT_TRUE(d.validate(presenter));
    EXPECT_EQ(d.text(), " 35");
    // 90 + 35, the course plus the accepted value.
    EXPECT_FLOAT_EQ(d.result(), 125);
}

TEST(RelAngle, StepsAndKeys) {
    RelAngleLogic d(90, 90);
    d.selectOrientation(Orientation::Left, true);
    EXPECT_EQ(d.text(), " 0");
    // Stepping stops at 0 and at 35 rather than wrapping.
    d.step(-1);
    EXPECT_EQ(d.text(), " 0");
    d.step(1);
    EXPECT_EQ(d.text(), " 1");
    d.setText("35");
    d.step(1);
    EXPECT_EQ(d.text(), "35");
    std::int16_t k = 'a';
    EXPECT_EQ(d.keyPress(k), crv::common::KeyVerdict::Rejected);
    k = '7';
    EXPECT_EQ(d.keyPress(k), crv::common::KeyVerdict::Passed);
}
