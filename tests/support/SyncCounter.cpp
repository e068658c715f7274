#include "tests/support/SyncCounter.h"

#include <QFileInfo>

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>

namespace {

std::mutex lock;
QStringList synced;
QStringList syncedOnMain;

}  // namespace

// Defined in the test program, it takes the place of the C library's fsync for every
// caller in the process.
extern "C" int fsync(int fd) {
    const QString path = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    {
        const std::lock_guard guard(lock);
        synced << path;
        // The main thread's id is the process's.
        if (::gettid() == ::getpid()) {
            syncedOnMain << path;
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace daypaper::test {

int syncCount() {
    const std::lock_guard guard(lock);
    return int(synced.size());
}

QStringList syncedPaths() {
    const std::lock_guard guard(lock);
    return synced;
}

QStringList pathsSyncedOnTheMainThread() {
    const std::lock_guard guard(lock);
    return syncedOnMain;
}

}  // namespace daypaper::test
