#include "platform/ConfigFolder.h"

#include <QDir>

namespace daypaper::platform {

QString configFolder() {
    // A relative value is to be ignored (XDG Base Directory Specification).
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (xdg.isEmpty() || QDir::isRelativePath(xdg) ? QDir::homePath() + QStringLiteral("/.config")
                                                       : xdg) +
           QStringLiteral("/daypaper");
}

}  // namespace daypaper::platform
