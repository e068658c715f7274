#include "tests/support/SyncCounter.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> syncs = 0;

}  // namespace

// Defined in the test program, it takes the place of the C library's fsync for every
// caller in the process.
extern "C" int fsync(int fd) {
    ++syncs;
    return int(::syscall(SYS_fsync, fd));
}

namespace daypaper::test {

int syncCount() { return syncs; }

}  // namespace daypaper::test
