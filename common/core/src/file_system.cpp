/*
 * Provides POSIX file-system helpers that match names without regard to letter case, so paths
 * typed or stored in any case still resolve. matchFrom supplies the case-insensitive glob behind
 * matchesPattern. FindEntries uses it to list a folder's entries in sorted order. NormalizePath
 * corrects each component's spelling against those listings. FileExists and DeleteFiles resolve
 * the folder part this way before matching or deleting. EnsureDirExists creates one missing
 * directory level and turns errno into a message.
 */
#include "crv/common/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crv/common/text_utils.h"
#include "crv/platform/numbers.h"
#include "crv/platform/paths.h"

namespace crv::common {

namespace {

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

bool matchFrom(std::string_view name, std::string_view pattern) {
    // Iterative glob with one back-tracking point per "*".
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        // '?' matches any one character. Letters compare in upper case, so "*.TXT" matches
        // "a.txt".
        if (p < pattern.size() && (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The position of the last '*' and the name index it started at are recorded. On a
            // later mismatch, the '*' takes one more character and matching resumes after it.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool entryExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

// The folder as the file system spells it ("" stays "", meaning the current folder).
std::string resolveFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    if (entryExists(folder)) return folder;
    // A folder that does not exist as spelled is resolved case-insensitively, or becomes "" if no
    // spelling matches.
    return NormalizePath(folder);
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // "*.*" means every name, dotted or not.
    if (pattern == "*.*") return true;
    return matchFrom(name, pattern);
}

std::string safeNamePart(std::string_view text, Wildcards wildcards) {
    std::string out(text);
    const bool replaceWildcards = wildcards == Wildcards::Replace;
    for (char& c : out)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || (replaceWildcards && (c == '*' || c == '?')))
            c = '_';
    // "." and ".." become "_" and "__", so a name part can never refer to the current or parent
    // folder.
    if (out == "." || out == "..") out = std::string(out.size(), '_');
    return out;
}

std::vector<DirEntry> FindEntries(std::string_view folder, std::string_view pattern) {
    std::vector<DirEntry> out;
    // An empty folder means the current folder. A folder that cannot be opened yields no entries.
    const std::string dirPath = folder.empty() ? std::string(".") : std::string(folder);
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!matchesPattern(name, pattern)) continue;
        DirEntry entry;
        entry.name = name;
        struct stat st {};
        // If lstat fails, the link and folder flags keep their DirEntry defaults.
        if (::lstat((AddBackslash(dirPath) + name).c_str(), &st) == 0) {
            entry.isLink = S_ISLNK(st.st_mode);
            entry.isFolder = S_ISDIR(st.st_mode);
        }
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir returns entries in no set order. Sorting by name makes "first match" the same on
    // every call.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

std::string NormalizePath(std::string_view path) {
    // Blanks around a typed or stored path go, as they always have; a tab or a
    // line end may be part of a name.
    const std::string_view s = crv::platform::trimBlanks(path, " ");
    if (s.empty()) return {};
    const bool trailing = s.size() > 1 && s.back() == '/';
    std::string result = s.front() == '/' ? "/" : "";
    std::string_view rest = s;
    for (std::string_view name = crv::platform::NextToken("/", rest); !name.empty();
         name = crv::platform::NextToken("/", rest)) {
        const std::string component(name);
        std::string spelled;
        // A component that exists as spelled is kept. Otherwise the first case-insensitive match
        // in the sorted listing is used. For example, "/Data/CASE" becomes "/data/Case" on disk.
        if (component == "." || component == ".." || entryExists(result + component)) {
            spelled = component;
        } else {
            for (const auto& entry : FindEntries(result, "*")) {
                if (equalsNoCase(entry.name, component)) {
                    spelled = entry.name;
                    break;
                }
            }
            // If any component has no match, the whole path fails as "".
            if (spelled.empty()) return {};
        }
        result += spelled;
        // A separator is added only while components remain. A trailing '/' from the input is
        // restored at the end.
        if (!rest.empty()) result += '/';
    }
    if (result.empty()) return {};
    if (trailing && result.back() != '/') result += '/';
    return result;
}

bool FileExists(std::string_view path) {
    // The root is checked first because removing its trailing separator would leave an empty path.
    if (path == "/") return true;
    const std::string p = RemoveBackslash(path);
    if (p.empty()) return false;
    auto [folder, name] = crv::platform::splitPath(p);
    // A wildcard in the last part means "does any entry match" in the case-resolved folder.
    if (hasWildcard(name)) {
        const std::string resolved = resolveFolder(folder);
        if (!folder.empty() && resolved.empty()) return false;
        return !FindEntries(resolved, name).empty();
    }
    if (entryExists(p)) return true;
    // An exact hit is checked first. A path that only differs in letter case also counts as
    // existing.
    return !NormalizePath(p).empty();
}

void DeleteFiles(std::string_view pattern) {
    auto [folder, name] = crv::platform::splitPath(pattern);
    const std::string resolved = resolveFolder(folder);
    // A folder that does not resolve is skipped. Only entries that are not folders are deleted,
    // and unlink failures are ignored.
    if (!folder.empty() && resolved.empty()) return;
    for (const auto& entry : FindEntries(resolved, name)) {
        if (entry.isFolder) continue;
        ::unlink((resolved + entry.name).c_str());
    }
}

crv::platform::Expected<void> EnsureDirExists(std::string_view path) {
    const std::string p = RemoveBackslash(path);
    if (p.empty()) return {};
    struct stat st {};
    // An existing directory, or an empty path, counts as success.
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    // Only the last level is created, so a missing parent makes mkdir fail with ENOENT, reported
    // as "Path not found". An existing file at the path falls through to the access-error message.
    if (::mkdir(p.c_str(), 0777) == 0) return {};
    const int err = errno;
    if (err == ENOENT) return crv::platform::makeError("Path not found: " + p);
    return crv::platform::makeError("Path/File access error: " + p + " (" + std::strerror(err) + ")");
}

}  // namespace crv::common
