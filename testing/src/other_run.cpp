#include "crv/testing/other_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crv/platform/folder_lock.h"

namespace crv::testing {

namespace {
// The most descriptors a child closes one by one where close_range is
// missing; found before fork, as the child calls nothing that may allocate.
int openMax() {
    const long limit = ::sysconf(_SC_OPEN_MAX);
    return limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;
}

void closeFrom(unsigned first, unsigned last, int max) {
    if (first > last) return;
    if (::close_range(first, last, 0) == 0) return;
    for (unsigned fd = first; fd <= last && fd < static_cast<unsigned>(max); ++fd) ::close(static_cast<int>(fd));
}

// A forked child holds copies of every descriptor of the parent, and a
// FolderLock's lock goes with the open file, not the process: a folder the
// parent lets go would stay locked while the child lives. The child keeps
// only the standard streams and `keep` (-1 for none).
void closeAllBut(int keep, int max) {
    if (keep < 3) {
        closeFrom(3, ~0U, max);
        return;
    }
    closeFrom(3, static_cast<unsigned>(keep) - 1, max);
    closeFrom(static_cast<unsigned>(keep) + 1, ~0U, max);
}
}  // namespace

OtherRun::OtherRun(const std::string& folder) {
    const int max = openMax();
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        closeAllBut(ready[1], max);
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
    const int max = openMax();
    const pid_t child = ::fork();
    if (child == 0) {
        closeAllBut(-1, max);
        crv::platform::FolderLock lock;
        ::_exit(lock.tryLock(folder) && lock.held() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace crv::testing
