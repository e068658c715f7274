#include "platform/DesktopTools.h"

#include "platform/RunDeadline.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace daypaper::platform {

namespace {

QString timeUp(const QString& program) {
    return QStringLiteral("%1 not started: the run's time is up").arg(program);
}

QString exitFailure(const QString& program, int status) {
    return QStringLiteral("%1 ended with status %2").arg(program, QString::number(status));
}

// How much of what a failing tool said is kept: its first lines, which name the cause.
constexpr int kReasonLines = 3;
constexpr int kReasonCharacters = 400;

// ": " and the first lines a tool printed on its standard error, as one line; empty
// when it printed none.
QString toolsReason(const QByteArray& printed) {
    const QStringList lines = QString::fromUtf8(printed).split(u'\n', Qt::SkipEmptyParts);
    QStringList first;
    for (const QString& line : lines) {
        if (first.size() == kReasonLines) {
            break;
        }
        if (!line.trimmed().isEmpty()) {
            first << line.trimmed();
        }
    }
    return first.isEmpty() ? QString()
                           : QStringLiteral(": ") + first.join(QStringLiteral(" / ")).left(kReasonCharacters);
}

// Spawn attributes and file actions, released on every path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Waits up to waitMs for the child pid to end; waitpid's answer (0 while it runs).
pid_t waitForChild(pid_t pid, int& status, int waitMs) {
    using std::chrono::milliseconds;
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(waitMs);
    // Readable once the child has ended, so that the wait ends with it; where the
    // system has none, the child is looked at every few milliseconds.
    const int ending = int(::syscall(SYS_pidfd_open, pid, 0));
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (ending >= 0) {
            pollfd child{ending, POLLIN, 0};
            ::poll(&child, 1, int(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, milliseconds(5)));
        }
    }
    if (ending >= 0) {
        ::close(ending);
    }
    return ended;
}

}  // namespace

ToolRun runTool(const QString& program, const QStringList& arguments) {
    const auto wait = withinRun(std::chrono::milliseconds(kToolTimeoutMs));
    if (wait.count() <= 0) {
        return {{}, timeUp(program)};
    }
    const QDeadlineTimer deadline(wait);
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForStarted(int(deadline.remainingTime()))) {
        return {{}, QStringLiteral("%1 could not be started: %2").arg(program, tool.errorString())};
    }
    if (!tool.waitForFinished(int(deadline.remainingTime()))) {
        tool.kill();
        tool.waitForFinished();
        return {{},
                QStringLiteral("%1 did not end within %2 ms").arg(program, QString::number(wait.count()))};
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        return {{},
                exitFailure(program, tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1) +
                    toolsReason(tool.readAllStandardError())};
    }
    return {tool.readAllStandardOutput(), std::nullopt};
}

// Not QProcess: it ends the child when it is destroyed, and a setter that stays must
// outlive this call.
std::optional<QString> startCommand(const QString& program, const QStringList& arguments, int waitMs) {
    waitMs = int(withinRun(std::chrono::milliseconds(waitMs)).count());
    if (waitMs <= 0) {
        return timeUp(program);
    }
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments) {
        words.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    if (const int error =
            posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
        error != 0) {
        return QStringLiteral("%1 could not be started: %2")
            .arg(program, QString::fromLocal8Bit(std::strerror(error)));
    }
    int status = 0;
    const pid_t ended = waitForChild(pid, status, waitMs);
    if (ended == 0) {
        // Still running: it is collected when it ends, whoever is still here then.
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        return std::nullopt;
    }
    if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return exitFailure(program, ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return std::nullopt;
}

}  // namespace daypaper::platform
