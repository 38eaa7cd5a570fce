// Open and Import on files that cannot be read: each says which file and why,
// returns, and leaves the editor with the data it had, still working.
#include <gtest/gtest.h>

#include "crv/editors/rcvr_points_editor.h"
#include "crv/editors/user_data_editor.h"
#include "crv/formats/site_files.h"
#include "crv/testing/special_files.h"
#include "fake_host.h"

using namespace crv::editors;
using crv::formats::newUserData;
using crv::formats::UserData;
using crv::formats::writeUserDataFile;
using test::FakeHost;

namespace {

// Builds a kind 3 pattern whose point i holds 100 - i, so cell 1 reads 99.00. The description is
// padded to 25 characters as the format stores it, and descriptionText gives it back as "Kept
// pattern".
std::string patternFile() {
    UserData d = newUserData(3);
    d.description = "Kept pattern             ";
    for (std::size_t i = 0; i < d.values.size(); ++i) d.values[i] = 100.0 - static_cast<double>(i);
    return writeUserDataFile(d);
}

// The last message names the file after the expected verb.
void expectRefusal(const FakeHost& host, const std::string& verb, const std::string& path) {
    // ASSERT_FALSE inside a helper returns only from the helper, so the calling test goes on after
    // a missing message.
    ASSERT_FALSE(host.messages.empty());
    // The verb must stand directly before the whole path, as in "Could not read " + path.
    EXPECT_NE(host.messages.back().text.find(verb + path), std::string::npos) << host.messages.back().text;
}

}  // namespace

TEST(UnreadableFiles, PatternEditorKeepsItsData) {
    for (const auto& special : crv::testing::specialFiles()) {
        SCOPED_TRACE(special.what);
        FakeHost host;
        test::writeBytes(host.folder + "good.pat", patternFile());
        UserDataEditor ed(host, true);
        host.openPaths = {host.folder + "good.pat"};
        ASSERT_TRUE(ed.Open());
        const std::string bad = host.folder + "bad.pat";
        // When special.make cannot create this kind of file here, the kind is skipped rather than
        // failed.
        if (!special.make(bad)) continue;
        host.openPaths = {bad};
        EXPECT_FALSE(ed.Open());
        // A good file is opened first, so the refusal has to leave its title, description and
        // values in place rather than fall back to "untitled".
        expectRefusal(host, special.verb, bad);
        EXPECT_EQ(ed.fileTitle(), "good.pat");
        EXPECT_EQ(ed.descriptionText(), "Kept pattern");
        EXPECT_EQ(ed.cellText(1), " 99.00");
        // Still usable: the good file opens again.
        host.openPaths = {host.folder + "good.pat"};
        EXPECT_TRUE(ed.Open());
    }
}

TEST(UnreadableFiles, CalibrationEditorRefusesTheFile) {
    for (const auto& special : crv::testing::specialFiles()) {
        SCOPED_TRACE(special.what);
        FakeHost host;
        UserDataEditor ed(host, false);
        // The bad file carries the name the model reads. The refusal still leaves the editor
        // untitled.
        const std::string bad = host.folder + "Antenna.cal";
        if (!special.make(bad)) continue;
        host.openPaths = {bad};
        EXPECT_FALSE(ed.Open());
        expectRefusal(host, special.verb, bad);
        EXPECT_EQ(ed.fileTitle(), "untitled");
    }
}

TEST(UnreadableFiles, PointsEditorOpenAndImportKeepTheList) {
    for (const auto& special : crv::testing::specialFiles()) {
        SCOPED_TRACE(special.what);
        FakeHost host;
        // The file has a description line, a count line and one point whose columns 1 and 3 read "
        // 5.500" and " 2000".
        test::writeBytes(host.folder + "good.pts", "Kept points\r\n 0 \r\n 5.500  120.0   2000\r\n");
        RcvrPointsEditor ed(host);
        host.openPaths = {host.folder + "good.pts"};
        ASSERT_TRUE(ed.Open());
        const std::string bad = host.folder + "RcvrTest.pts";
        if (!special.make(bad)) continue;
        host.openPaths = {bad};
        EXPECT_FALSE(ed.Open());
        expectRefusal(host, special.verb, bad);
        // Each browse takes the next queued path, so the bad path is queued again before Import.
        host.openPaths = {bad};
        EXPECT_FALSE(ed.Import());
        expectRefusal(host, special.verb, bad);
        EXPECT_EQ(ed.fileTitle(), "good.pts");
        EXPECT_EQ(ed.descriptionText(), "Kept points");
        EXPECT_EQ(ed.cellText(0, 1), " 5.500");
        EXPECT_EQ(ed.cellText(0, 3), " 2000");
        host.openPaths = {host.folder + "good.pts"};
        // Importing the good file after both refusals shows the list is still usable.
        EXPECT_TRUE(ed.Import());
    }
}

// A file past what the format can hold is refused whole, not read on.
TEST(UnreadableFiles, AnOversizedFileIsRefused) {
    FakeHost host;
    const std::string big = host.folder + "big.pat";
    // One byte past kSiteFileMaxBytes is enough for the whole file to be refused.
    test::writeBytes(big, std::string(crv::formats::kSiteFileMaxBytes + 1, '1'));
    UserDataEditor ed(host, true);
    host.openPaths = {big};
    EXPECT_FALSE(ed.Open());
    expectRefusal(host, "Could not read ", big);
    EXPECT_EQ(ed.fileTitle(), "untitled");
}

// Numbers no cell can hold are named with the file, the line and the value.
TEST(UnreadableFiles, NonFiniteValuesAreNamed) {
    FakeHost host;
    test::writeBytes(host.folder + "far.pts", "Far\r\n 0 \r\n1 2 3\r\n1e308 0 1000\r\n");
    RcvrPointsEditor ed(host);
    host.openPaths = {host.folder + "far.pts"};
    ASSERT_TRUE(ed.Open());
    EXPECT_NE(host.messages.back().text.find("1 point of " + host.folder + "far.pts has values outside the allowed "
                                             "range (the first on line 4: \"1e308 0 1000\")"),
              std::string::npos)
        << host.messages.back().text;

    // The header " 3  0  1e999" gives kind 3 with a gain beyond double range, and "5 1e400" is the
    // point at 5 degrees. That makes two values: the gain reads as 0 and the point is marked.
    test::writeBytes(host.folder + "gain.pat", "Loc\r\n 3  0  1e999\r\n0 50\r\n5 1e400\r\n");
    UserDataEditor pat(host, true);
    host.openPaths = {host.folder + "gain.pat"};
    ASSERT_TRUE(pat.Open());
    EXPECT_NE(host.messages.back().text.find("2 values of " + host.folder +
                                             "gain.pat are outside the allowed range (the first on line 2: "
                                             "\"1e999\"); the gain reads as 0; the others are marked"),
              std::string::npos)
        << host.messages.back().text;
    // Row 1 is the 5-degree point. Save stays refused while any value is marked.
    EXPECT_TRUE(pat.cellInvalid(1));
    EXPECT_FALSE(pat.Save());
}
