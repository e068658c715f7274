#include "platform/DataPlaces.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/LogText.h"
#include "platform/ProgramFile.h"
#include "platform/WholeFile.h"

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
    // A relative value is ignored, as every XDG-aware program ignores it: it would
    // move with the current folder.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return (xdg.isEmpty() || QDir::isRelativePath(xdg) ? QDir::homePath() + QStringLiteral("/.local/share")
                                                       : xdg) +
           QStringLiteral("/daypaper");
}

namespace {

// share/daypaper of the install that holds programFile, where it ships its catalog.
QString shareFolder(const QString& programFile) {
    return QDir::cleanPath(QFileInfo(programFile).absolutePath() + QStringLiteral("/../../share/daypaper"));
}

}  // namespace

QString installedCatalogFolder() {
    const QString program = programFilePath();
    const QString beside = shareFolder(program);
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
        const QString shipped = shareFolder(program) + QStringLiteral("/image.db");
        // A failed copy leaves no catalog, which the program then reports.
        try {
            QFile source(shipped);
            if (source.open(QIODevice::ReadOnly)) {
                makeFolder(userDataFolder());
                // Two first starts at once: the one that comes second must not put an
                // empty catalog in place of the one the first already uses.
                if (writeNewWholeFile(catalog, source.readAll())) {
                    QFile::setPermissions(catalog, QFile::ReadOwner | QFile::WriteOwner);
                }
            }
        } catch (const Error& error) {
            qWarning("%s", qPrintable(logText(error.message())));
        }
    }
    return catalog;
}

}  // namespace daypaper::platform
