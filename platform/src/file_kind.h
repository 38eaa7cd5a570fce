#pragma once
// What stands at a path that is not a regular file, and the folder a path is
// in, as the messages of the readers and writers name them.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "crv/platform/expected.h"
#include "crv/platform/paths.h"

namespace crv::platform {

inline std::string describeFileKind(mode_t mode) {
    if (S_ISLNK(mode)) return "it is a symbolic link";
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "not a regular file";
}

// The folder of PATH as a path of its own, as messages name it and stat
// takes it: no "/" at its end, "." for a bare name, "/" at the top.
inline std::string folderPathOf(const std::string& path) {
    std::string folder = splitPath(path).folder;
    if (folder.empty()) return ".";
    if (folder.size() > 1) folder.pop_back();
    return folder;
}

// The open descriptor is a regular file; otherwise the error says what it is.
inline Expected<void> regularFileCheck(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return makeError(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return makeError(describeFileKind(st.st_mode));
    return {};
}

}  // namespace crv::platform
