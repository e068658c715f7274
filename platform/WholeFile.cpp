#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/ExitGuard.h"

#include <QSaveFile>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace daypaper::platform {

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    WriteInProgress noExitNow;
    QSaveFile file(path);
    const auto fail = [&path](const QString& reason) {
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    };
    if (!file.open(QIODevice::WriteOnly)) {
        fail(file.errorString());
    }
    // A full disk shows only when buffered bytes reach it, and commit() does not report
    // a failed flush: each step is checked here. The temporary file goes with file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        fail(file.errorString());
    }
    if (::fsync(file.handle()) != 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!file.commit()) {
        fail(file.errorString());
    }
}

}  // namespace daypaper::platform
