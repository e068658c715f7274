/*
 * Creates missing folders from the top level down and syncs the parent after each mkdir, so a new
 * level's name is on disk before the level below it is made.
 */
#include "platform/Folders.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace daypaper::platform {

void syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw Error(QStringLiteral("Cannot sync the folder %1: %2").arg(path, systemErrorText()));
    }
    const bool synced = ::fsync(fd) == 0;
    // Taken before close(), which may overwrite errno.
    const QString reason = synced ? QString() : systemErrorText();
    ::close(fd);
    if (!synced) {
        throw Error(QStringLiteral("Cannot sync the folder %1: %2").arg(path, reason));
    }
}

void makeFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir()) {
        return;
    }
    const QString parent = QFileInfo(folder).absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent != folder) {
        makeFolder(parent);
    }
    // Another process may make the same level at the same moment: that is no failure.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
        throw Error(QStringLiteral("Cannot make the folder %1: %2").arg(folder, systemErrorText()));
    }
    // mkdir also reports EEXIST for a plain file of that name, so the result must still be checked
    // to be a folder.
    if (!QFileInfo(folder).isDir()) {
        throw Error(
            QStringLiteral("Cannot make the folder %1: a file of that name is in the way").arg(folder));
    }
    syncFolder(parent);
}

}  // namespace daypaper::platform
