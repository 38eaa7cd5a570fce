/*
 * Finds an earlier run's results in a folder by name and deletes them. clearPreviousResults lists
 * the folder, keeps the names isPreviousResult accepts, and checks every one is writable before
 * any deletion, so a refused file leaves the folder untouched.
 */
#include "run_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "crv/platform/output_file.h"

namespace crv::driver {

namespace {

// Folds only ASCII A to Z, so other bytes pass unchanged.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

bool endsWith(const std::string& text, const char* end) {
    const std::size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

bool isPreviousResult(const std::string& name) {
    const std::string n = lower(name);
    if (endsWith(n, ".plt"))
        return n != "rfi.plt" && !holds(n, "loc@") && !holds(n, "nav@") && !holds(n, "vor@") && !holds(n, "com@") &&
               !holds(n, "fm@");
    if (endsWith(n, ".txt")) return !holds(n, "nav@") && !holds(n, "fm@");
    return endsWith(n, ".ptx") || endsWith(n, ".plx") || endsWith(n, ".emf") || endsWith(n, ".dbg");
}

std::string clearPreviousResults(const std::string& folder) {
    std::vector<std::string> paths;
    // An unopenable folder gives no paths and so "". Paths are joined by plain concatenation, so
    // `folder` must end with a separator.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (isPreviousResult(e->d_name)) paths.push_back(folder + e->d_name);
        ::closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    // Only files a run could write over go: a link, FIFO, device or
    // read-only file under a result's name is the user's, and refuses the
    // run before anything is deleted, as a writer would refuse it.
    std::vector<std::string> files;
    for (const auto& path : paths) {
        struct stat st {};
        // Entries gone since the listing, and directories, are skipped rather than reported.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (auto writable = crv::platform::checkWritableTarget(path); !writable) return writable.error();
        files.push_back(path);
    }
    // A file already gone counts as removed; the first other failure stops, leaving later files.
    for (const auto& path : files)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return "Could not remove " + path + ": " + std::strerror(errno);
    return {};
}

}  // namespace crv::driver
