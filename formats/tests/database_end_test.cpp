// How a facility database ends: whole records, a last record without its
// line end, an end-of-file mark after them (nothing lost), or a part record
// cut short (its bytes left over), in each database's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crv/formats/facility_records.h"
#include "test_support.h"

namespace crv::formats {
namespace {

// `count` records of `length` characters each ended by CR LF; the FM
// database tells its layout by the first one's length.
std::string records(int count, int length) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += std::string(static_cast<std::size_t>(length), 'A' + i % 26) + "\r\n";
    return bytes;
}

TEST(DatabaseEnd, WholeRecordsMarksMissingLineEndsAndPartRecords) {
    const std::string dir = crv::test::scratchFolder("database-end");
    struct Layout {
        const char* name;
        int database;    // as the search numbers them
        int dataLength;  // characters of a record before its CR LF
    } layouts[] = {{"FM short", 1, 103}, {"FM long", 1, 109}, {"navaids", 2, 135}, {"COM", 3, 140}};
    for (const auto& layout : layouts) {
        const std::string whole = records(5, layout.dataLength);
        const long length = layout.dataLength + 2;
        struct Ending {
            const char* what;
            std::string bytes;
            long wholeRecords;
            long partBytes;
        } endings[] = {
            {"whole records", whole, 5, 0},
            {"an end-of-file mark after them", whole + "\x1a", 5, 0},
            {"the last without CR LF", whole.substr(0, whole.size() - 2), 5, 0},
            {"the last without its LF", whole.substr(0, whole.size() - 1), 5, 0},
            {"the last without CR LF, then the mark", whole.substr(0, whole.size() - 2) + "\x1a", 5, 0},
            {"cut by 3 bytes", whole.substr(0, whole.size() - 3), 4, length - 3},
            {"cut by 40 bytes", whole.substr(0, whole.size() - 40), 4, length - 40},
            {"cut by 40 bytes, then the mark", whole.substr(0, whole.size() - 40) + "\x1a", 4, length - 40},
            {"one byte of a sixth record", whole + "Z", 5, 1},
            {"an empty line after them", whole + "\r\n", 5, 0},
            {"empty lines and the mark after them", whole + "\r\n\n\r\n\x1a", 5, 0},
            {"a blank and a line end after them", whole + " \r\n", 5, 3},
        };
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(layout.name) + ", " + e.what);
            const std::string path = dir + "db.dat";
            crv::test::writeBytes(path, e.bytes);
            const auto end = readDatabaseEnd(path, databaseRecordLength(layout.database));
            ASSERT_TRUE(end);
            EXPECT_EQ(end->wholeRecords, e.wholeRecords);
            EXPECT_EQ(end->partBytes, e.partBytes);
        }
    }
}

// What is no database of the layout, or no file to read, has no end to
// tell: the search refuses it with its own message.
TEST(DatabaseEnd, NothingToTellWithoutADatabase) {
    const std::string dir = crv::test::scratchFolder("database-end-none");
    crv::test::writeBytes(dir + "nocr.dat", std::string(200, 'A'));
    crv::test::writeBytes(dir + "odd.dat", records(3, 80));
    std::filesystem::create_directories(dir + "folder.dat");
    EXPECT_FALSE(readDatabaseEnd(dir + "nocr.dat", 0));
    EXPECT_FALSE(readDatabaseEnd(dir + "odd.dat", 0));
    EXPECT_FALSE(readDatabaseEnd(dir + "missing.dat", 137));
    EXPECT_FALSE(readDatabaseEnd(dir + "folder.dat", 137));
}

}  // namespace
}  // namespace crv::formats
