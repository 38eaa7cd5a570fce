/*
 * Manages a mark file named kRunMarkName inside a run folder. writeRunMark stores a line saying a
 * case's run did not finish and when it started, removeRunMark deletes the file, and holdsRunMark
 * reports whether it is there.
 */
#include "crv/formats/run_mark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "crv/platform/text_file.h"

namespace crv::formats {

namespace {

std::string markPath(const std::string& folder) {
    // An empty folder gives the bare name, and a trailing slash is not doubled.
    return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + kRunMarkName;
}

}  // namespace

std::string runMarkText(const std::string& caseName, std::time_t started) {
    std::tm tm{};
    // Kept as the text when localtime_r fails.
    char when[64] = "an unknown time";
    // Digits only: the text reads the same in every locale.
    if (::localtime_r(&started, &tm))
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
    return "This run did not finish: case " + caseName + ", started " + when + ".";
}

crv::platform::Expected<void> writeRunMark(const std::string& folder, const std::string& caseName,
                                           std::time_t started) {
    // The whole text goes out through writeFileAtomic with a CRLF ending.
    return crv::platform::writeFileAtomic(markPath(folder), runMarkText(caseName, started) + "\r\n");
}

crv::platform::Expected<void> removeRunMark(const std::string& folder) {
    const std::string path = markPath(folder);
    // A mark that is already gone counts as removed, so removing twice succeeds.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return crv::platform::makeError("Could not remove " + path + ": " + std::strerror(errno));
}

bool holdsRunMark(const std::string& folder) {
    struct stat st {};
    // lstat: a symbolic link by that name counts as present even when its target is missing.
    return ::lstat(markPath(folder).c_str(), &st) == 0;
}

}  // namespace crv::formats
