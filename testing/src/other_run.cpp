#include "crv/testing/other_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crv/platform/folder_lock.h"

namespace crv::testing {

OtherRun::OtherRun(const std::string& folder) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        crv::platform::FolderLock lock;
        const char answer = lock.tryLock(folder) && lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 'n';
    if (pid_ > 0 && ::read(ready[0], &answer, 1) == 1) holds_ = answer == 'y';
    ::close(ready[0]);
}

OtherRun::~OtherRun() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool anotherProcessCanLock(const std::string& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        crv::platform::FolderLock lock;
        ::_exit(lock.tryLock(folder) && lock.held() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace crv::testing
