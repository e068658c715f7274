/*
 * Opens a path first and then checks the descriptor, not the path again, so the file judged is the
 * file read.
 */
#include "ui/RegularFile.h"

#include "platform/Error.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace daypaper::ui {

void openRegularFile(const QString& path, QFile& file, Links links) {
    // O_NONBLOCK keeps a FIFO without a writer from holding up the open. O_NOFOLLOW concerns only
    // the last part of the path: links among its folders are still followed.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::DoNotFollow ? O_NOFOLLOW : 0);
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    if (descriptor < 0) {
        throw Error(QStringLiteral("Cannot open %1: %2")
                        .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw Error(QStringLiteral("%1 is not a regular file").arg(QFileInfo(path).fileName()));
    }
    // With AutoCloseHandle, closing or destroying file closes the descriptor too.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw Error(QStringLiteral("Cannot open %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    }
}

}  // namespace daypaper::ui
