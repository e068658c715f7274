#include "harvest/Wallpaper.h"

#include "harvest/Log.h"
#include "platform/Error.h"

#include "platform/DesktopWallpaper.h"
#include "platform/Registry.h"

namespace daypaper::harvest {

void setWallpaper(const QString& path) {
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
        qCWarning(lcWallpaper).noquote()
            << "wallpaper not set:" << path + u':' << daypaper::currentErrorReason();
        throw;
    }
    for (const QString& program : platform::applyDesktopWallpaper(path)) {
        qCWarning(lcWallpaper).noquote() << "desktop not updated:" << program << "could not be started";
    }
    qCInfo(lcWallpaper).noquote() << "wallpaper set:" << path;
}

}  // namespace daypaper::harvest
