/*
 * Asks the kernel about other processes: their users and arguments through /proc, a variable from
 * their environment, and the user at the far end of a Unix socket. runningProcesses walks the
 * numeric folders and fills a record from status first and cmdline second; programName then works
 * on such a record. Nothing is kept between calls, so each is a fresh look, and a process can end
 * between two reads. Failures come back as an empty result or a skipped entry.
 */
#include "platform/RunningProcesses.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace daypaper::platform {

namespace {

QByteArray readProcFile(const QString& path) {
    QFile file(path);
    // /proc files report no size: read until the end.
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// The real user from /proc/PID/status.
bool readUser(const QString& folder, RunningProcess& process) {
    for (const QByteArray& line : readProcFile(folder + QStringLiteral("/status")).split('\n')) {
        if (line.startsWith("Uid:")) {
            bool read = false;
            // The real id comes first of several split by tabs, which simplified() turns into
            // single spaces: "Uid:\t1000\t1001" gives 1000. Text that is no number makes read
            // false, and the process is skipped instead of passing for user 0.
            process.user = uid_t(line.mid(4).simplified().split(' ').value(0).toUInt(&read));
            return read;
        }
    }
    return false;
}

}  // namespace

QList<RunningProcess> runningProcesses() {
    QList<RunningProcess> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        const QString folder = QStringLiteral("/proc/") + entry;
        RunningProcess process;
        process.pid = pid_t(pid);
        // A process that ended meanwhile, or one this user may not read, is left out.
        if (!readUser(folder, process)) {
            continue;
        }
        QByteArray line = readProcFile(folder + QStringLiteral("/cmdline"));
        // Each argument ends in a zero byte, so "sh\0-c\0" would split into three parts with an
        // empty last one. Only one byte goes, which keeps an argument that is really empty.
        if (line.endsWith('\0')) {
            line.chop(1);
        }
        // Kernel threads and zombies have no command line; without them, arguments holds at least
        // one entry in each record returned.
        if (line.isEmpty()) {
            continue;
        }
        process.arguments = line.split('\0');
        processes.append(process);
    }
    return processes;
}

std::optional<QByteArray> processVariable(pid_t process, const QByteArray& name) {
    // The "=" belongs to the prefix, so that asking for HOME does not match HOMEPAGE=x.
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry :
         readProcFile(QStringLiteral("/proc/%1/environ").arg(process)).split('\0')) {
        if (entry.startsWith(prefix)) {
            return entry.mid(prefix.size());
        }
    }
    return std::nullopt;
}

QByteArray programName(const RunningProcess& process) {
    const QByteArray& program = process.arguments.value(0);
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name.
    return program.mid(program.lastIndexOf('/') + 1);
}

std::optional<uid_t> socketPeerUser(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // A name that fills sun_path leaves no room for the ending zero, which comes from the zeroed
    // address; cutting it short would name another socket.
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return std::nullopt;
    }
    std::optional<uid_t> peer;
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) {
        peer = credentials.uid;
    }
    ::close(socket);
    return peer;
}

}  // namespace daypaper::platform
