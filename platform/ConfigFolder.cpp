#include "platform/ConfigFolder.h"

#include <QDir>

namespace daypaper::platform {

QString configFolder() {
    // A relative value is ignored, as every XDG-aware program ignores it: it would
    // move with the current folder.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (xdg.isEmpty() || QDir::isRelativePath(xdg) ? QDir::homePath() + QStringLiteral("/.config")
                                                       : xdg) +
           QStringLiteral("/daypaper");
}

}  // namespace daypaper::platform
