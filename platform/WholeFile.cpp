#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/ExitGuard.h"

#include <QFile>
#include <QSaveFile>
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

// QSaveFile syncs in commit() but does not report a failed flush or sync: both are
// checked here first. The temporary file goes with file on failure.
void writeSynced(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail(path, file.errorString());
    }
    if (::fsync(file.handle()) != 0) {
        fail(path, systemError());
    }
    if (!file.commit()) {
        fail(path, file.errorString());
    }
}

// The same steps without the sync, which QSaveFile cannot leave out.
void writeUnsynced(const QString& path, const QByteArray& bytes) {
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        fail(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail(path, file.errorString());
    }
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) !=
        0) {
        fail(path, systemError());
    }
    file.setAutoRemove(false);
}

}  // namespace

void writeWholeFile(const QString& path, const QByteArray& bytes, Sync sync) {
    WriteInProgress noExitNow;
    if (sync == Sync::ToDisk) {
        writeSynced(path, bytes);
    } else {
        writeUnsynced(path, bytes);
    }
}

}  // namespace daypaper::platform
