// Writes "written" to the file named by its first argument, and at the moment its
// finished temporary file would be renamed into place is killed ("kill") or stops
// until it is told to go on ("stop"): what a kill or a power cut at that moment
// leaves, and a write still under way.
#include "platform/WholeFile.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

bool killed = true;

}  // namespace

// Defined here, it takes the place of the C library's rename in this program.
extern "C" int rename(const char* from, const char* to) {
    std::raise(killed ? SIGKILL : SIGSTOP);
    return int(::syscall(SYS_rename, from, to));
}

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    killed = std::strcmp(argv[2], "stop") != 0;
    daypaper::platform::writeWholeFile(QString::fromLocal8Bit(argv[1]), "written");
    return 0;
}
