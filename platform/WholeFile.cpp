#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/ExitGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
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
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        fail(path, file.errorString());
    }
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
