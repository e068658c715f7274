// Linked into the program built for the end-to-end tests only: its whole-file writes
// stop themselves (SIGSTOP) just before the rename that gives a file a name ending in
// DAYPAPER_TEST_STOP_AT_RENAME, so that a test can kill it at exactly that moment.
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

// Defined here, it takes the place of the C library's rename in that program.
extern "C" int rename(const char* from, const char* to) {
    const char* ending = std::getenv("DAYPAPER_TEST_STOP_AT_RENAME");
    if (ending && *ending) {
        const std::size_t length = std::strlen(to);
        const std::size_t wanted = std::strlen(ending);
        if (length >= wanted && std::strcmp(to + length - wanted, ending) == 0) {
            std::raise(SIGSTOP);
        }
    }
    return int(::syscall(SYS_rename, from, to));
}
