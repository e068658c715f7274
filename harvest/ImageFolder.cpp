/*
 * Works out the picture folder anew at each call, so a changed override takes effect at once. A
 * non-empty override wins over both platform cases.
 */
#include "harvest/ImageFolder.h"

#include "platform/DataPlaces.h"
#include "platform/ProgramFile.h"

#include <QFileInfo>

#include <mutex>

namespace daypaper::harvest {

namespace {

std::mutex overrideLock;
// Callers must hold overrideLock while they use the returned reference.
QString& folderOverride() {
    static QString folder;
    return folder;
}

}  // namespace

QString imageFolder() {
    {
        // The copy is returned under the lock; the block ends it before the platform calls.
        std::lock_guard lock(overrideLock);
        if (!folderOverride().isEmpty()) {
            return folderOverride();
        }
    }
    const QString program = platform::programFilePath();
    if (platform::isSystemInstall(program)) {
        return platform::userDataFolder() + QStringLiteral("/image/");
    }
    return QFileInfo(program).absolutePath() + QStringLiteral("/image/");
}

void setImageFolderOverride(const QString& folder) {
    std::lock_guard lock(overrideLock);
    folderOverride() = folder;
}

}  // namespace daypaper::harvest
