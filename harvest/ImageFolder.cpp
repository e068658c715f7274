#include "harvest/ImageFolder.h"

#include "platform/ProgramFile.h"

#include <QFileInfo>

#include <mutex>

namespace daypaper::harvest {

namespace {

std::mutex overrideLock;
QString& folderOverride() {
    static QString folder;
    return folder;
}

}  // namespace

QString imageFolder() {
    {
        std::lock_guard lock(overrideLock);
        if (!folderOverride().isEmpty()) {
            return folderOverride();
        }
    }
    return QFileInfo(platform::programFilePath()).absolutePath() + QStringLiteral("/image/");
}

void setImageFolderOverride(const QString& folder) {
    std::lock_guard lock(overrideLock);
    folderOverride() = folder;
}

}  // namespace daypaper::harvest
