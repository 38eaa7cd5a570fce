#pragma once
// A run of another program, as far as its folder is concerned: a process of
// its own holding the folder's FolderLock from construction until the object
// goes (the process is killed then, as a run may be). Tests of what a command
// does to a folder that another run is writing use it; a lock of this process
// would not do, since a command may hold its own folder's lock.
#include <sys/types.h>

#include <string>

namespace crv::testing {

class OtherRun {
public:
    explicit OtherRun(const std::string& folder);
    ~OtherRun();
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    // Whether the other process took the lock.
    bool holds() const { return holds_; }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// Whether a new process could take FOLDER's FolderLock now (and let it go).
bool anotherProcessCanLock(const std::string& folder);

}  // namespace crv::testing
