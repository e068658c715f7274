#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/ExitGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace daypaper::platform {

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw Error(QStringLiteral("Cannot write %1: %2").arg(path, reason));
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A temporary file is named after its final name, hidden, with a mark of its own, so
// that what a killed write left can be told from anything else in the folder.
QString temporaryTemplate(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".daypaper-XXXXXX");
}

// Removes the temporary files of writes killed before their rename. A write under way
// holds a lock on its file until it is renamed; a killed one holds none.
void removeLeftovers(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.daypaper-??????")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray leftover = QFile::encodeName(folder + u'/' + name);
        const int fd = ::open(leftover.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;  // gone already: renamed by its write, or removed by another
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlink(leftover.constData());
        }
        ::close(fd);
    }
}

// A rename is only durable once the folder that holds the name is synced.
void syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        fail(path, systemError());
    }
    const bool synced = ::fsync(fd) == 0;
    const QString reason = synced ? QString() : systemError();
    ::close(fd);
    if (!synced) {
        fail(path, reason);
    }
}

}  // namespace

// Not QSaveFile: it does not report a failed flush or sync, nor sync the folder. The
// temporary file goes with file on every failure.
void writeWholeFile(const QString& path, const QByteArray& bytes) {
    WriteInProgress noExitNow;
    removeLeftovers(path);
    QTemporaryFile file(temporaryTemplate(path));
    if (!file.open()) {
        fail(path, file.errorString());
    }
    // Taken before the file has a name (where the system opens it unnamed), so that no
    // other write ever takes it for a leftover. Where locks are not supported the write
    // goes on; only a leftover of its own would then stay.
    ::flock(file.handle(), LOCK_EX);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail(path, file.errorString());
    }
    if (::fsync(file.handle()) != 0) {
        fail(path, systemError());
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0) {
        fail(path, systemError());
    }
    file.setAutoRemove(false);
    syncFolderOf(path);
}

}  // namespace daypaper::platform
