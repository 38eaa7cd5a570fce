/*
 * Checks the platform's text file layer and its path splitting. Readers (readTextLines,
 * LineReader, readRegularFile) take CR LF and LF alike, refuse anything but a regular file, and
 * stop at a length bound, each failure giving a message that names the path. Writers
 * (writeTextLinesAtomic, TextWriter, writeFileAtomic) end lines in CR LF and replace a file whole.
 * Each test works in a scratch folder of its own from folder().
 */
#include "crv/platform/text_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "crv/platform/paths.h"
#include "crv/testing/files.h"

using namespace crv::platform;

namespace {
using crv::testing::readBytes;
using crv::testing::writeBytes;
// The returned path ends in "/", so file names are appended directly, as in dir + "crlf"; calling
// it again with the same name empties the folder.
std::string folder(const std::string& name) { return crv::testing::scratchFolder("text-" + name); }
}  // namespace

TEST(TextFile, CrLfAndLfReadAlike) {
    const std::string dir = folder("read");
    // The two files differ only in their line endings; the pair "\r\n\r\n" must give one empty
    // line, not vanish.
    writeBytes(dir + "crlf", "CRV Version 5.0.6\r\n ISP\xb0\r\n\r\nlast");
    writeBytes(dir + "lf", "CRV Version 5.0.6\n ISP\xb0\n\nlast");
    auto a = readTextLines(dir + "crlf");
    auto b = readTextLines(dir + "lf");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // Header, " ISP" line, the empty line and "last": four.
    ASSERT_EQ(a->size(), 4u);
    EXPECT_EQ((*a)[1], " ISP\xb0");  // Windows-1252 bytes pass untouched
    EXPECT_EQ((*a)[3], "last");      // a final line without an ending is kept
    // A missing file gives an error value, not an empty list.
    EXPECT_FALSE(readTextLines(dir + "missing"));
}

TEST(TextFile, WritersEndLinesInCrLf) {
    const std::string dir = folder("write");
    // The last line gets its CR LF too, and the empty middle line becomes a bare CR LF.
    ASSERT_TRUE(writeTextLinesAtomic(dir + "a.txt", {"one", "", "three"}));
    EXPECT_EQ(readBytes(dir + "a.txt"), "one\r\n\r\nthree\r\n");

    TextWriter w;
    ASSERT_TRUE(w.open(dir + "b.txt"));
    w.writeLine("x");
    ASSERT_TRUE(w.close());
    // Append keeps the "x\r\n" the first close wrote, instead of truncating it.
    ASSERT_TRUE(w.open(dir + "b.txt", WriteMode::Append));
    w.writeLine("y");
    ASSERT_TRUE(w.close());
    EXPECT_EQ(readBytes(dir + "b.txt"), "x\r\ny\r\n");

    ASSERT_TRUE(w.open(dir + "c.txt"));
    w.writeLine("half");
    // Discarding before close leaves nothing at the path.
    w.discard();
    EXPECT_FALSE(isRegularFile(dir + "c.txt"));

    // A kept file is finished: a late discard leaves it alone.
    ASSERT_TRUE(w.open(dir + "d.txt"));
    w.writeLine("kept");
    ASSERT_TRUE(w.close());
    w.discard();
    EXPECT_EQ(readBytes(dir + "d.txt"), "kept\r\n");
}

TEST(TextFile, AtomicWriteReplacesWholeOrNothing) {
    const std::string dir = folder("atomic");
    writeBytes(dir + "f", "old contents that are longer");
    // The three new bytes replace the longer old contents wholly, with no tail of the old bytes
    // left.
    ASSERT_TRUE(writeFileAtomic(dir + "f", "new"));
    EXPECT_EQ(readBytes(dir + "f"), "new");
    // A folder that does not exist: the old file elsewhere is untouched, the error says why.
    auto r = writeFileAtomic(dir + "nofolder/f", "x");
    EXPECT_FALSE(r);
    // The error names the folder that is missing.
    EXPECT_NE(r.error().find("nofolder"), std::string::npos);
}

// Only regular files are read: a folder, a FIFO with no writer, a device and
// an unreadable file each give a message naming the path instead of blocking
// or streaming without end.
TEST(TextFile, SpecialFilesAreRefusedByName) {
    const std::string dir = folder("special");
    std::filesystem::create_directory(dir + "folder");
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
    // The readers follow the link and judge the device it leads to, hence "not a regular file" for
    // it.
    std::filesystem::create_symlink("/dev/zero", dir + "zero");
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"folder", "Could not open " + dir + "folder: it is a folder"},
        {"fifo", "Could not open " + dir + "fifo: not a regular file"},
        {"zero", "Could not open " + dir + "zero: not a regular file"},
        {"missing", "Could not open " + dir + "missing: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = readTextLines(dir + c.name);
        ASSERT_FALSE(lines);
        EXPECT_EQ(lines.error(), c.expected);
        // The bound of 1000 bytes never comes into play here; only the kind of file is refused.
        auto bytes = readRegularFile(dir + c.name, 1000);
        ASSERT_FALSE(bytes);
        EXPECT_EQ(bytes.error(), c.expected);
    }
}

TEST(TextFile, BoundsStopTheReaderWithAMessage) {
    const std::string dir = folder("bounds");
    // 7 bytes of "short\r\n", then 40 x's and CR LF: 49 bytes in all.
    writeBytes(dir + "long", "short\r\n" + std::string(40, 'x') + "\r\n");
    LineReader reader;
    // The 5-character first line passes; the 40-character second one is over the bound of 32.
    reader.setMaxLineLength(32);
    ASSERT_TRUE(reader.open(dir + "long"));
    std::string line;
    EXPECT_TRUE(reader.next(line));
    // next() returns false both at the end and on an error; failed() tells them apart.
    EXPECT_FALSE(reader.next(line));
    ASSERT_TRUE(reader.failed());
    EXPECT_EQ(reader.error(), "Could not read " + dir + "long: line 2 is longer than 32 characters");

    // The bound includes its value: 49 bytes pass a bound of 49, while a bound of 48 refuses them.
    EXPECT_TRUE(readRegularFile(dir + "long", 49));
    auto big = readRegularFile(dir + "long", 48);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), "Could not read " + dir + "long: larger than 48 bytes");
}

// Every folder/name split of a path is this one: folder + name is the path.
TEST(Paths, SplitAtTheLastSlash) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/data/cases/a.dat", "/data/cases/", "a.dat"},
        {"a.dat", "", "a.dat"},
        {"/a.dat", "/", "a.dat"},
        {"cases/", "cases/", ""},
        {"a//b", "a//", "b"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // The folder keeps every trailing slash ("a//" for "a//b"), and a path without a slash has
        // an empty folder.
        const crv::platform::PathParts parts = crv::platform::splitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
}
