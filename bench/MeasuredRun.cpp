// Runs a program to its end and writes its wall time (ms) and its peak resident size
// (KiB) to a file: "measured_run <result file> <program> <arguments...>". Exits as the
// program did. A benchmark's own children cannot be measured by it: a child records
// the resident size of the process it was forked from, and a benchmark holding its
// pictures is larger than the program it measures. Started fresh, this one is small.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

pid_t child = 0;

// A program that hangs is ended after this long: the run then fails.
constexpr unsigned kTimeLimitSeconds = 30;

void onTimeUp(int) { ::kill(child, SIGKILL); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <result file> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    ::signal(SIGALRM, onTimeUp);
    ::alarm(kTimeLimitSeconds);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 2;
        }
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    std::FILE* result = std::fopen(argv[1], "w");
    if (result == nullptr || std::fprintf(result, "%.3f %ld\n", wall.count(), usage.ru_maxrss) < 0 ||
        std::fclose(result) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
