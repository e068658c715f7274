#include "platform/ConfigFolder.h"

#include <QDir>

namespace daypaper::platform {

QString configFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg) +
           QStringLiteral("/daypaper");
}

}  // namespace daypaper::platform
