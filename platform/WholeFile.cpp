#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/ExitGuard.h"

#include <QFile>
#include <QTemporaryFile>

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

}  // namespace

// Not QSaveFile: its commit() syncs whether asked to or not, and does not report a
// failed flush or sync. The temporary file goes with file on every failure.
void writeWholeFile(const QString& path, const QByteArray& bytes, Sync sync) {
    WriteInProgress noExitNow;
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        fail(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail(path, file.errorString());
    }
    if (sync == Sync::ToDisk && ::fsync(file.handle()) != 0) {
        fail(path, systemError());
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0) {
        fail(path, systemError());
    }
    file.setAutoRemove(false);
}

}  // namespace daypaper::platform
