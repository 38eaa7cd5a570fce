/*
 * Drives ProponentEntryModel directly, with no window. Each test builds an AppState for one
 * edition, edits boxes through fields(), and then calls validate or accept. A Recorder collects
 * every message box, so the tests can count and read them. accept returns -1 when it goes on with
 * the search, or else the index of the box it refused. It also fills a ProponentEntryResult and
 * may write the proponent record into the state. Settings go to an ini file in a TempDir, so no
 * two tests share a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "crv/main/dialogs/proponent_entry.h"
#include "test_support.h"

using namespace crv::main;
using crv::common::AppState;
using crv::main::test::Recorder;
using crv::main::test::TempDir;

namespace {
// Only ModelType is set; every other state field keeps its default. The tests pass "FLD" for the
// field edition and "SCI" for the scientific one.
AppState stateFor(const char* edition) {
    AppState s;
    s.ModelType = edition;
    return s;
}
}  // namespace

TEST(ProponentEntry, RadiusFieldOnlyInTheScientificEdition) {
    TempDir dir;
    crv::platform::SettingsStore store(dir.folder() + "s.ini");
    // Both editions start the radius box at " 3" and accept a typed "12". Only SCI carries the 12
    // into the result; FLD stays at 3 even though the box held 12.
    for (const char* edition : {"FLD", "SCI"}) {
        AppState s = stateFor(edition);
        ProponentEntryModel m(s, false);
        EXPECT_EQ(m.radiusVisible(), std::string(edition) == "SCI");
        // The leading space is the box's display format, not user input.
        EXPECT_EQ(m.fields().box(ProponentEntryModel::SearchRadius).text(), " 3");
        m.fields().box(ProponentEntryModel::SearchRadius).setText("12");
        Recorder r;
        ProponentEntryResult res;
        // -1 means no box was refused, so the search goes on.
        ASSERT_EQ(m.accept(s, store, r, res), -1);
        EXPECT_FALSE(res.Canceled);
        EXPECT_FALSE(res.Manual);
        // The field edition always searches 3 nmi around the site.
        EXPECT_FLOAT_EQ(res.SearchRadius, std::string(edition) == "SCI" ? 12.0f : 3.0f);
    }
}

TEST(ProponentEntry, RadiusAndFrequencyLimits) {
    struct Case {
        int field;
        const char* text;
        bool ok;
    };
    // The accepted ranges are 1 to 15 nmi and 88.0 to 117.9 MHz. 0 and 16 are refused, and so are
    // 87.9 and 118.0.
    const Case cases[] = {
        {ProponentEntryModel::SearchRadius, "0", false},  {ProponentEntryModel::SearchRadius, "16", false},
        {ProponentEntryModel::SearchRadius, "15", true},  {ProponentEntryModel::Frequency, "87.9", false},
        {ProponentEntryModel::Frequency, "118.0", false}, {ProponentEntryModel::Frequency, "88.0", true},
        {ProponentEntryModel::Frequency, "117.9", true},
    };
    for (const Case& c : cases) {
        AppState s = stateFor("SCI");
        // Frequency rows build the model in manual mode, where the frequency box is in use (the
        // manual-entry test checks it is enabled).
        ProponentEntryModel m(s, c.field == ProponentEntryModel::Frequency);
        m.fields().box(c.field).setText(c.text);
        Recorder r;
        EXPECT_EQ(m.fields().validate(c.field, r), c.ok) << c.text;
        // Each refusal produces exactly one message, titled "Input Error".
        if (!c.ok) {
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_EQ(r.messages[0].title, "Input Error");
        }
    }
    AppState s = stateFor("SCI");
    ProponentEntryModel m(s, true);
    // A valid entry is rewritten in the box's display form: "88" becomes " 88.000", with three
    // decimals and a leading pad.
    m.fields().box(ProponentEntryModel::Frequency).setText("88");
    Recorder r;
    ASSERT_TRUE(m.fields().validate(ProponentEntryModel::Frequency, r));
    EXPECT_EQ(m.fields().box(ProponentEntryModel::Frequency).text(), " 88.000");
}

TEST(ProponentEntry, ManualEntryBuildsTheProponentRecord) {
    TempDir dir;
    crv::platform::SettingsStore store(dir.folder() + "s.ini");
    AppState s = stateFor("FLD");
    s.LastLatitude = "N 38\xB0 53' 24\"";
    s.LastLongitude = "W 077\xB0 02' 12\"";
    ProponentEntryModel m(s, false);
    // Switching to manual entry sets the identifier to "PROP", enables the frequency box and
    // disables the search radius.
    m.setMethod(true);
    EXPECT_EQ(m.fields().box(ProponentEntryModel::Identifier).text(), "PROP");
    EXPECT_TRUE(m.fields().box(ProponentEntryModel::Frequency).enabled);
    EXPECT_FALSE(m.fields().box(ProponentEntryModel::SearchRadius).enabled);
    m.fields().box(ProponentEntryModel::Identifier).setText("WXYZ");
    m.fields().box(ProponentEntryModel::Frequency).setText("101.5");
    Recorder r;
    ProponentEntryResult res;
    ASSERT_EQ(m.accept(s, store, r, res), -1);
    // The record is fixed at 52 characters: identifier, frequency with three decimals, then
    // latitude and longitude as degrees, minutes and seconds. Hemisphere letters are dropped, so N
    // 38 and W 077 both come out positive ("38", "77").
    EXPECT_TRUE(res.Manual);
    //                    1234567890123456789012345678901234567890123456789012
    EXPECT_EQ(s.ProponentRecord, " WXYZ    101.500  38 53 24   77 02 12   0.0000     0");
    EXPECT_EQ(s.ProponentRecord.size(), 52u);
}

TEST(ProponentEntry, OkRefusesAnEmptyManualFrequency) {
    TempDir dir;
    crv::platform::SettingsStore store(dir.folder() + "s.ini");
    AppState s = stateFor("FLD");
    // accept stops at the empty frequency box. It returns that box's index, marks the result
    // Canceled, shows one message and leaves ProponentRecord untouched.
    ProponentEntryModel m(s, true);  // the frequency box starts empty
    Recorder r;
    ProponentEntryResult res;
    EXPECT_EQ(m.accept(s, store, r, res), ProponentEntryModel::Frequency);
    EXPECT_TRUE(res.Canceled);
    EXPECT_EQ(s.ProponentRecord, "");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, " A valid number must be entered. ");
}

TEST(ProponentEntry, IdentifierTakesOnlyFileNameCharacters) {
    AppState s = stateFor("FLD");
    ProponentEntryModel m(s, true);
    // Path separators, the dot, wildcards, the colon and the listed high byte are all rejected by
    // the identifier's key filter.
    for (char c : std::string("/\\.*?:\xE9")) {  // E9: a letter, but not one every file system names alike
        std::int16_t key = c;
        EXPECT_EQ(m.fields().filterKey(ProponentEntryModel::Identifier, key), crv::common::KeyVerdict::Rejected) << c;
    }
    // A character the files cannot hold is refused by every box, with the beep even when full.
    for (const char* text : {"", "ABCDEFG"}) {
        m.fields().box(ProponentEntryModel::Identifier).setText(text);
        std::int16_t beyond = crv::common::kKeyNotInCodePage;
        EXPECT_EQ(m.fields().filterKey(ProponentEntryModel::Identifier, beyond), crv::common::KeyVerdict::Rejected);
        EXPECT_EQ(beyond, 0);
    }
    m.fields().box(ProponentEntryModel::Identifier).setText("");
    // filterKey changes the key in place: 'k' passes as 'K'.
    std::int16_t key = 'k';
    EXPECT_EQ(m.fields().filterKey(ProponentEntryModel::Identifier, key), crv::common::KeyVerdict::Passed);
    EXPECT_EQ(key, 'K');
    // A full box (7) swallows the key, without the beep of a refusal, unless it replaces a selection.
    m.fields().box(ProponentEntryModel::Identifier).setText("ABCDEFG");
    key = 'h';
    EXPECT_EQ(m.fields().filterKey(ProponentEntryModel::Identifier, key), crv::common::KeyVerdict::Swallowed);
    EXPECT_EQ(key, 0);
    key = 'h';
    EXPECT_EQ(m.fields().filterKey(ProponentEntryModel::Identifier, key, true), crv::common::KeyVerdict::Passed);
    EXPECT_EQ(key, 'H');
    // A pasted name holding a slash is refused when the field is left.
    m.fields().box(ProponentEntryModel::Identifier).setText("A/B");
    Recorder r;
    EXPECT_FALSE(m.fields().validate(ProponentEntryModel::Identifier, r));
}

// S and E are kept as the first mask character and become a minus sign in the record. Zero degrees
// still carry it: S 00 30 00 is stored as " -0 30 00" at offset 17, and E 000 15 00 as "  -0 15
// 00" at offset 27. LastLatitude keeps its text as entered.
TEST(ProponentEntry, SouthernAndEasternSitesKeepTheirHemisphere) {
    TempDir dir;
    crv::platform::SettingsStore store(dir.folder() + "s.ini");
    AppState s = stateFor("FLD");
    s.LastLatitude = "S 00\xB0 30' 00\"";
    s.LastLongitude = "E 000\xB0 15' 00\"";
    ProponentEntryModel m(s, true);
    EXPECT_EQ(m.fields().box(ProponentEntryModel::Latitude).mask()[0], 'S');
    EXPECT_EQ(m.fields().box(ProponentEntryModel::Longitude).mask()[0], 'E');
    m.fields().box(ProponentEntryModel::Frequency).setText("99.1");
    Recorder r;
    ProponentEntryResult res;
    ASSERT_EQ(m.accept(s, store, r, res), -1);
    EXPECT_EQ(s.ProponentRecord.substr(17, 9), " -0 30 00");
    EXPECT_EQ(s.ProponentRecord.substr(27, 10), "  -0 15 00");
    EXPECT_EQ(s.LastLatitude, "S 00\xB0 30' 00\"");
}

// Format 2 shows decimal degrees: 40 degrees 30 minutes becomes 40.5, printed "N 40.5000" with
// four decimals, and the latitude check then reads 2 for decimals. Format 1 returns the same
// position in degrees, minutes and seconds.
TEST(ProponentEntry, FormatSwitchKeepsThePosition) {
    AppState s = stateFor("FLD");
    s.LastLatitude = "N 40\xB0 30' 00\"";
    ProponentEntryModel m(s, false);
    m.setLatLonFormat(2);
    EXPECT_EQ(m.fields().box(ProponentEntryModel::Latitude).text(), "N 40.5000\xB0");
    EXPECT_EQ(m.fields().check(ProponentEntryModel::Latitude).decimals, 2);
    m.setLatLonFormat(1);
    EXPECT_EQ(m.fields().box(ProponentEntryModel::Latitude).text(), "N 40\xB0 30' 00\"");
}

// The stored case is padded to 15 characters. A manual model shows it trimmed, a non-manual one
// shows an empty box. Accepting the non-manual model writes 15 spaces both to the state and to
// General/Airspace Case in the settings.
TEST(ProponentEntry, AirspaceCaseShownOnlyForManualAndStoredPadded) {
    TempDir dir;
    crv::platform::SettingsStore store(dir.folder() + "s.ini");
    AppState s = stateFor("FLD");
    s.AirspaceCase = "2002-AEA-1     ";
    EXPECT_EQ(ProponentEntryModel(s, true).fields().box(ProponentEntryModel::AirspaceCase).text(), "2002-AEA-1");
    ProponentEntryModel m(s, false);
    EXPECT_EQ(m.fields().box(ProponentEntryModel::AirspaceCase).text(), "");
    Recorder r;
    ProponentEntryResult res;
    ASSERT_EQ(m.accept(s, store, r, res), -1);
    EXPECT_EQ(s.AirspaceCase, std::string(15, ' '));
    EXPECT_EQ(store.get("General", "Airspace Case", "?"), std::string(15, ' '));
}

// OK stores the airspace case; a settings file that cannot take it is named
// in a box, and the search goes on with the site entered.
TEST(ProponentEntry, OkTellsWhenTheSettingsCannotBeSaved) {
    // The file is made read-only with mode 0444. accept still returns -1 and does not cancel, but
    // reports one "CRV Error" whose text names the path followed by ": it is read-only".
    TempDir dir;
    const std::string path = dir.folder() + "s.ini";
    crv::testing::writeBytes(path, "[General]\nAirspace Case=old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    crv::platform::SettingsStore store(path);
    AppState s = stateFor("FLD");
    ProponentEntryModel m(s, false);
    Recorder r;
    ProponentEntryResult res;
    ASSERT_EQ(m.accept(s, store, r, res), -1);
    EXPECT_FALSE(res.Canceled);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, "CRV Error");
    EXPECT_NE(r.messages[0].text.find(path + ": it is read-only"), std::string::npos) << r.messages[0].text;
}
