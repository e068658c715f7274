#include "platform/ProgramFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <climits>

namespace daypaper::platform {

QString programFilePath() {
    // /proc/self/exe is the file actually running, whatever argv[0] says.
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    return QString::fromLocal8Bit(buffer, n);
}

QString installedCatalogFolder() {
    const QString beside = QDir::cleanPath(QFileInfo(programFilePath()).absolutePath() +
                                           QStringLiteral("/../../share/daypaper"));
    if (QFileInfo::exists(beside + QStringLiteral("/image.db"))) {
        return beside;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/daypaper");
}

QString applicationTitle(const QString& programFile) {
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

}  // namespace daypaper::platform
