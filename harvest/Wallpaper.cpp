#include "harvest/Wallpaper.h"

#include "harvest/DayNotifications.h"
#include "harvest/Log.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Error.h"
#include "platform/ExitGuard.h"
#include "platform/LogText.h"
#include "platform/Registry.h"

#include <memory>
#include <thread>

namespace daypaper::harvest {

namespace {

void writeValues(const QString& path) {
    using platform::RegistryKey;
    try {
        const auto key = RegistryKey::openCurrentUser(QStringLiteral("Control Panel\\Desktop"));
        if (!key) {
            // The first write into a key that did not open is the one that fails.
            platform::raiseFailedToSetData(QStringLiteral("TileWallPaper"));
        }
        key->writeString(QStringLiteral("TileWallPaper"), QStringLiteral("0"));
        key->writeString(QStringLiteral("Wallpaper"), path);
    } catch (...) {
        qCWarning(lcWallpaper).noquote() << "wallpaper not set:" << platform::logText(path) + u':'
                                         << platform::logText(currentErrorReason());
        throw;
    }
}

bool applyToDesktop(const QString& path) {
    if (const auto failure = platform::applyDesktopWallpaper(path)) {
        reportFailure(lcWallpaper(), "desktop not updated:", kDesktopNotUpdated, path, *failure);
        return false;
    }
    qCInfo(lcWallpaper).noquote() << "wallpaper set:" << platform::logText(path);
    return true;
}

}  // namespace

bool setWallpaper(const QString& path) {
    writeValues(path);
    return applyToDesktop(path);
}

void setWallpaperWithoutWaiting(const QString& path) {
    writeValues(path);
    std::thread([path, desktopUpdate = std::make_shared<platform::WriteInProgress>()] {
        applyToDesktop(path);
    }).detach();
}

}  // namespace daypaper::harvest
