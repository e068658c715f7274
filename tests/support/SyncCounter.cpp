#include "tests/support/SyncCounter.h"

#include <QFileInfo>

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>

namespace {

// Never destroyed: a worker may still sync while the test program ends.
struct Syncs {
    std::mutex lock;
    QStringList all;
    QStringList onMain;
};

Syncs& syncs() {
    static auto* state = new Syncs;
    return *state;
}

}  // namespace

// Defined in the test program, it takes the place of the C library's fsync for every
// caller in the process.
extern "C" int fsync(int fd) {
    const QString path = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    {
        const std::lock_guard guard(syncs().lock);
        syncs().all << path;
        // The main thread's id is the process's.
        if (::gettid() == ::getpid()) {
            syncs().onMain << path;
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace daypaper::test {

int syncCount() {
    const std::lock_guard guard(syncs().lock);
    return int(syncs().all.size());
}

QStringList syncedPaths() {
    const std::lock_guard guard(syncs().lock);
    return syncs().all;
}

QStringList pathsSyncedOnTheMainThread() {
    const std::lock_guard guard(syncs().lock);
    return syncs().onMain;
}

}  // namespace daypaper::test
