#include "platform/ConfigFolder.h"

#include <QDir>

namespace daypaper::platform {

namespace {

// A relative value is ignored, as every XDG-aware program ignores it: it would move
// with the current folder.
QString xdgFolder(const char* variable, const char* underHome) {
    const QString xdg = qEnvironmentVariable(variable);
    return (xdg.isEmpty() || QDir::isRelativePath(xdg) ? QDir::homePath() + QLatin1String(underHome) : xdg) +
           QStringLiteral("/daypaper");
}

}  // namespace

QString configFolder() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

QString stateFolder() { return xdgFolder("XDG_STATE_HOME", "/.local/state"); }

}  // namespace daypaper::platform
