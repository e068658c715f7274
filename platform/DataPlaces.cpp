#include "platform/DataPlaces.h"

#include "platform/ProgramFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace daypaper::platform {

bool isSystemInstall(const QString& programFile) {
    const QString folder = QFileInfo(programFile).absolutePath();
    // The system's program folders; /usr/local is the administrator's own.
    const bool systems = folder == QLatin1String("/usr/bin") ||
                         folder.startsWith(QLatin1String("/usr/lib/")) ||
                         folder.startsWith(QLatin1String("/usr/libexec/"));
    return systems || !QFileInfo(folder).isWritable();
}

QString userDataFolder() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg) +
           QStringLiteral("/daypaper");
}

QString installedCatalogFolder() {
    const QString program = programFilePath();
    const QString beside =
        QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/../../share/daypaper"));
    if (!isSystemInstall(program) && QFileInfo::exists(beside + QStringLiteral("/image.db"))) {
        return beside;
    }
    return userDataFolder();
}

QString catalogFile() {
    const QString program = programFilePath();
    if (!isSystemInstall(program)) {
        return QStringLiteral("image.db");
    }
    const QString catalog = userDataFolder() + QStringLiteral("/image.db");
    if (!QFileInfo::exists(catalog)) {
        const QString shipped = QDir::cleanPath(QFileInfo(program).absolutePath() +
                                                QStringLiteral("/../../share/daypaper/image.db"));
        // A failed copy leaves no catalog, which the program then reports.
        if (QDir().mkpath(userDataFolder()) && QFile::copy(shipped, catalog)) {
            QFile::setPermissions(catalog, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return catalog;
}

}  // namespace daypaper::platform
