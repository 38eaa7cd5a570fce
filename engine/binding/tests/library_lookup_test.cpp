// Where a program finds libcrv50.so: beside itself (the build folder), in its
// installed prefix's own folder for it (../lib/<multiarch>/corvane, as the
// package installs it), in its ../lib, then through the dynamic loader's path.
// Each layout is laid out for real in a scratch folder with a copy of the
// driver, which binds the library exactly as the programs do.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crv/binding/engine_library.h"
#include "crv/testing/files.h"

namespace fs = std::filesystem;
using crv::binding::engineLibraryCandidates;

namespace {

// The prefix's own folder, relative to the prefix ("lib/x86_64-linux-gnu/corvane/").
const std::string kOwnFolder = CRV_ENGINE_LIBRARY_DIR;

TEST(EngineLibraryLookup, CandidatesInOrder) {
    ASSERT_EQ(kOwnFolder.rfind("lib/", 0), 0u) << kOwnFolder;
    ASSERT_EQ(kOwnFolder.substr(kOwnFolder.size() - 9), "/corvane/") << kOwnFolder;
    struct Case {
        std::string folder;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/usr/bin/",
         {"/usr/bin/libcrv50.so", "/usr/bin/../" + kOwnFolder + "libcrv50.so", "/usr/bin/../lib/libcrv50.so",
          "libcrv50.so"}},
        {"/opt/corvane/bin/",
         {"/opt/corvane/bin/libcrv50.so", "/opt/corvane/bin/../" + kOwnFolder + "libcrv50.so",
          "/opt/corvane/bin/../lib/libcrv50.so", "libcrv50.so"}},
        // The executable's folder unknown (no /proc): only the loader's path.
        {"", {"libcrv50.so"}},
    };
    for (const Case& c : cases) EXPECT_EQ(engineLibraryCandidates(c.folder), c.expected) << c.folder;
}

struct Result {
    int status = -1;
    std::string output;  // standard output and error together
};

Result runCommand(const std::string& command) {
    Result r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A scratch prefix with the driver in bin/ and the library wherever a case
// puts it; a file that is not a library stands for a damaged copy.
class LookupLayout : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("crv-lookup-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "lib");
        fs::create_directories(root_ / kOwnFolder);
        fs::create_directories(root_ / "elsewhere");
        fs::copy_file(std::string(CRV_BIN_DIR) + "crv50", root_ / "bin" / "crv50");
    }
    void TearDown() override { fs::remove_all(root_); }

    void putLibrary(const fs::path& folder) {
        fs::copy_file(std::string(CRV_BIN_DIR) + "libcrv50.so", folder / "libcrv50.so");
    }
    void putDamaged(const fs::path& folder) { std::ofstream(folder / "libcrv50.so") << "not a library\n"; }
    // The driver's distance command needs the library; LD_LIBRARY_PATH as given.
    Result distance(const std::string& libraryPath = {}) {
        return runCommand("env -u LD_LIBRARY_PATH " +
                          (libraryPath.empty() ? std::string() : "LD_LIBRARY_PATH=" + libraryPath + " ") +
                          (root_ / "bin" / "crv50").string() + " lldist 38 77 39 77");
    }

    fs::path root_;
};

TEST_F(LookupLayout, FoundBesideInLibOrOnTheLibraryPath) {
    putLibrary(root_ / "lib");
    Result r = distance();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "distance=60\nbearing=0\n");

    // Beside the program comes first: a damaged copy in ../lib is never read.
    fs::remove(root_ / "lib" / "libcrv50.so");
    putDamaged(root_ / "lib");
    putLibrary(root_ / "bin");
    r = distance();
    EXPECT_EQ(r.status, 0) << r.output;

    // Neither folder: the loader's path.
    fs::remove(root_ / "bin" / "libcrv50.so");
    fs::remove(root_ / "lib" / "libcrv50.so");
    putLibrary(root_ / "elsewhere");
    r = distance((root_ / "elsewhere").string());
    EXPECT_EQ(r.status, 0) << r.output;
}

// The package's layout: PREFIX/bin and PREFIX/lib/<multiarch>/corvane. That
// folder comes after the program's own and before the shared ../lib; the
// first copy there is used, a damaged one reported with its path.
TEST_F(LookupLayout, ThePrefixsOwnFolderComesBetweenBesideAndLib) {
    enum Copy { None, Good, Damaged };
    struct Case {
        const char* what;
        Copy beside, own, lib;
        const char* reported;  // "" when the library loads, else the folder named
    };
    const Case cases[] = {
        {"as the package lays it out", None, Good, None, ""},
        {"before a damaged copy in ../lib", None, Good, Damaged, ""},
        {"after a copy beside the program", Good, Damaged, Damaged, ""},
        {"a damaged copy there is reported", None, Damaged, Good, "own"},
        {"a damaged copy beside is reported first", Damaged, Good, Good, "bin"},
    };
    const fs::path own = root_ / kOwnFolder;
    for (const Case& c : cases) {
        for (const fs::path& folder : {root_ / "bin", own, root_ / "lib"}) fs::remove(folder / "libcrv50.so");
        const std::pair<Copy, fs::path> layout[] = {{c.beside, root_ / "bin"}, {c.own, own}, {c.lib, root_ / "lib"}};
        for (const auto& [copy, folder] : layout) {
            if (copy == Good) putLibrary(folder);
            if (copy == Damaged) putDamaged(folder);
        }
        const Result r = distance((root_ / "elsewhere").string());
        if (!*c.reported) {
            EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
            EXPECT_EQ(r.output, "distance=60\nbearing=0\n") << c.what;
            continue;
        }
        // As the program named it: reached from bin/.
        const fs::path named =
            (std::string(c.reported) == "own" ? root_ / "bin" / ".." / kOwnFolder : root_ / "bin") / "libcrv50.so";
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot be loaded"), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(named.string()), std::string::npos) << c.what << "\n" << r.output;
    }
}

TEST_F(LookupLayout, ADamagedCopyIsReportedNotPassedOver) {
    putDamaged(root_ / "bin");
    putLibrary(root_ / "lib");
    const Result r = distance();
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("cannot be loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find((root_ / "bin" / "libcrv50.so").string()), std::string::npos) << r.output;
}

// Where the library's loadable segments end in the file: what the loader maps.
std::uint64_t loadedEnd(const std::string& path) {
    const std::string bytes = crv::testing::readBytes(path);
    ElfW(Ehdr) header{};
    if (bytes.size() < sizeof header) return 0;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::uint64_t end = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        const std::size_t at = header.e_phoff + i * sizeof segment;
        if (at + sizeof segment > bytes.size()) return 0;
        std::memcpy(&segment, bytes.data() + at, sizeof segment);
        if (segment.p_type == PT_LOAD) end = std::max<std::uint64_t>(end, segment.p_offset + segment.p_filesz);
    }
    return end;
}

// A copy cut short (an install or copy that was interrupted) is refused with
// a message naming it and its size before the loader maps it (the process
// would die of a bus error at its first use of a page past the end); so are
// a file that is no ELF file and a FIFO (the loader would wait on it).
// Whole up to its last loadable segment, the copy loads.
TEST_F(LookupLayout, ACopyCutShortIsReportedNotLoaded) {
    const std::string whole = crv::testing::readBytes(std::string(CRV_BIN_DIR) + "libcrv50.so");
    const std::uint64_t end = loadedEnd(std::string(CRV_BIN_DIR) + "libcrv50.so");
    ASSERT_GT(end, 100000u);
    ASSERT_LE(end, whole.size());
    const fs::path copy = root_ / "lib" / "libcrv50.so";
    const std::string shown = (root_ / "bin").string() + "/../lib/libcrv50.so";  // as the driver found it
    struct Case {
        std::uint64_t length;
        bool loads;
    };
    for (const Case c : {Case{0, false}, Case{10, false}, Case{64, false}, Case{1000, false}, Case{end / 2, false},
                         Case{end - 1, false}, Case{end, true}, Case{whole.size(), true}}) {
        SCOPED_TRACE(c.length);
        crv::testing::writeBytes(copy, whole.substr(0, c.length));
        const Result r = distance();
        if (c.loads) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output, "distance=60\nbearing=0\n");
            continue;
        }
        EXPECT_EQ(r.status, 2) << r.output;  // -1: ended by a signal
        EXPECT_NE(r.output.find(shown + " is not a complete engine library (cut short: " + std::to_string(c.length) +
                                " bytes"),
                  std::string::npos)
            << r.output;
        // The same through a binding given the path.
        crv::binding::EngineLibrary library(copy.string());
        try {
            library.bindAll();
            ADD_FAILURE() << "loaded";
        } catch (const crv::binding::EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("cut short"), std::string::npos) << e.what();
        }
    }

    crv::testing::writeBytes(copy, "MZ not a library at all\n");
    Result r = distance();
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(shown + " is not an ELF shared library"), std::string::npos) << r.output;

    fs::remove(copy);
    ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
    r = runCommand("timeout 20 " + (root_ / "bin" / "crv50").string() + " lldist 38 77 39 77");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(shown + " is not a regular file"), std::string::npos) << r.output;
}

TEST_F(LookupLayout, MissingEverywhereNamesWhereItLooked) {
    // With the package installed, the system's own copy is found by name.
    if (void* installed = ::dlopen("libcrv50.so", RTLD_NOW | RTLD_LOCAL)) {
        ::dlclose(installed);
        GTEST_SKIP() << "libcrv50.so is installed in the system's library folders";
    }
    const Result r = distance((root_ / "elsewhere").string());
    EXPECT_EQ(r.status, 2) << r.output;
    const std::string bin = (root_ / "bin").string() + "/";
    EXPECT_NE(r.output.find("The engine library libcrv50.so cannot be loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("not in " + bin + ", " + bin + "../" + kOwnFolder + " nor " + bin + "../lib/"),
              std::string::npos)
        << r.output;
}

}  // namespace
