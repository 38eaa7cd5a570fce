// The sample workspace's user files open and save unchanged, byte for byte,
// as the editors save them (patterns normalised).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "case_folder.h"
#include "crv/formats/rcvr_points_file.h"
#include "crv/formats/user_data_file.h"

using namespace crv::formats;
namespace fs = std::filesystem;

TEST(SampleUserFiles, OpenAndSaveUnchanged) {
    const fs::path dir = fs::temp_directory_path() / ("crv-site-sample-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The generator's output is discarded; a non-zero exit stops the test before it lists a folder
    // that may not exist.
    ASSERT_EQ(std::system((std::string(CRV_BIN_DIR) + "crv_sample " + dir.string() + " >/dev/null").c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "User")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = crv::engine::test::readBytes(entry.path().string());
        const std::string ext = entry.path().extension().string();
        // Receiver-point files have their own reader and writer; every other extension goes
        // through the user-data reader, which is told when the file is a pattern.
        if (ext == ".pts") {
            const auto f = readRcvrPointsFile(bytes);
            EXPECT_EQ(f.read.badCount, 0);
            EXPECT_EQ(writeRcvrPointsFile(f.data), bytes);
        } else {
            const UserDataRead r = readUserDataFile(bytes, ext == ".pat");
            EXPECT_EQ(r.badCount, 0);
            UserData saved = r.data;
            // The expected bytes are the pattern as the editors save it, already normalised, so
            // the read copy is normalised before writing.
            if (ext == ".pat") NormalizePattern(saved);
            EXPECT_EQ(writeUserDataFile(saved), bytes);
        }
        ++files;
    }
    // A file added to or missing from the folder fails here even when every file round-trips.
    EXPECT_EQ(files, 13);
    fs::remove_all(dir);
}
