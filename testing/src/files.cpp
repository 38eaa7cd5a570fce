/*
 * Implements the shared file helpers for tests. scratchFolder reuses one name per process and call
 * name, removing all it made when the process ends through a static object; ScratchFolder takes a
 * unique mkdtemp name and removes it in its destructor. ScopedFileSizeLimit changes process-wide
 * state, the RLIMIT_FSIZE soft limit and the SIGXFSZ handler, and its destructor puts both back.
 */
#include "crv/testing/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace crv::testing {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so a missing file reads as "".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // Checked after close, so a failure while flushing is caught too.
    if (!out) throw std::runtime_error("cannot write the test file " + path.string());
}

void writeLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::string bytes;
    // An empty list gives an empty file.
    for (const auto& line : lines) bytes += line + "\r\n";
    writeBytes(path, bytes);
}

bool existsAt(const fs::path& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

std::map<std::string, std::string> folderEntries(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // Links are tested first, since is_directory follows them: a link to a folder is listed by
        // its target.
        if (e.is_symlink())
            entries[name] = "->" + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            entries[name + "/"] = "";
        else if (e.is_fifo())
            entries[name] = "(FIFO)";
        else
            entries[name] = readBytes(e.path());
    }
    return entries;
}

std::string scratchFolder(const std::string& name) {
    // Only the process that made them removes them: a forked child that
    // ends through exit() leaves its parent's folders alone.
    struct Folders {
        std::vector<fs::path> made;
        pid_t owner = ::getpid();
        ~Folders() {
            // owner is set once, when the static is first made; a forked child inherits the list
            // but has another pid, so it removes nothing.
            if (::getpid() != owner) return;
            std::error_code ec;
            for (const auto& dir : made) fs::remove_all(dir, ec);
        }
    };
    static Folders folders;
    const auto dir = fs::path(::testing::TempDir()) / ("crv-" + std::to_string(::getpid()) + "-" + name);
    // Emptied first, so a second call with the same name starts clean.
    fs::remove_all(dir);
    fs::create_directories(dir);
    folders.made.push_back(dir);
    return dir.string() + "/";
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = (fs::path(::testing::TempDir()) / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder's real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder from " + pattern);
    path_ = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // Tests take permissions away to provoke errors: give them back first,
    // or the folder could not be emptied.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator visits only entries below the folder, so the folder itself gets its rights back
    // here.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the process.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    // Copied from the old limits so the hard limit stays; only the soft one is lowered.
    struct rlimit small = old_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
}

}  // namespace crv::testing
