// Writes "written" to the file named by its first argument, and at the moment its
// finished temporary file would be renamed into place is killed ("kill") or stops
// until it is told to go on ("stop"): what a kill or a power cut at that moment
// leaves, and a write still under way. "stop-new" stops a write that must not replace
// a file, and ends with 3 when it did not write.
#include "platform/WholeFile.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

bool killed = true;

}  // namespace

// Defined here, they take the place of the C library's in this program.
extern "C" int rename(const char* from, const char* to) {
    std::raise(killed ? SIGKILL : SIGSTOP);
    return int(::syscall(SYS_rename, from, to));
}
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    std::raise(killed ? SIGKILL : SIGSTOP);
    return int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    killed = std::strncmp(argv[2], "stop", 4) != 0;
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (std::strcmp(argv[2], "stop-new") == 0) {
        return daypaper::platform::writeNewWholeFile(path, "written") ? 0 : 3;
    }
    daypaper::platform::writeWholeFile(path, "written");
    return 0;
}
