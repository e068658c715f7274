#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <optional>

namespace daypaper::platform {

// A process as /proc shows it.
struct RunningProcess {
    pid_t pid = 0;
    uid_t user = 0;
    QList<QByteArray> arguments;  // the first is the program as it was started
};

// The processes this one may read, at this moment.
QList<RunningProcess> runningProcesses();

// The value of the environment variable name that process started with; nothing when
// it has none or cannot be read.
std::optional<QByteArray> processVariable(pid_t process, const QByteArray& name);

// The file name of a process's program (its first argument without a folder).
QByteArray programName(const RunningProcess& process);

// The user of the process that listens on the Unix socket at path, as the kernel says;
// nothing when it cannot be reached.
std::optional<uid_t> socketPeerUser(const QString& path);

}  // namespace daypaper::platform
