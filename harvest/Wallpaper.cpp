#include "harvest/Wallpaper.h"

#include "platform/DesktopWallpaper.h"
#include "platform/Registry.h"

namespace daypaper::harvest {

void setWallpaper(const QString& path) {
    using platform::RegistryKey;
    const auto key = RegistryKey::openCurrentUser(QStringLiteral("Control Panel\\Desktop"));
    if (!key) {
        // The first write into a key that did not open is the one that fails.
        platform::raiseFailedToSetData(QStringLiteral("TileWallPaper"));
    }
    key->writeString(QStringLiteral("TileWallPaper"), QStringLiteral("0"));
    key->writeString(QStringLiteral("Wallpaper"), path);
    platform::applyDesktopWallpaper(path);
}

}  // namespace daypaper::harvest
