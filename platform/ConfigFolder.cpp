#include "platform/ConfigFolder.h"

#include <QDir>

namespace daypaper::platform {

namespace {

// A relative value is ignored, as every XDG-aware program ignores it: it would move
// with the current folder.
QString xdgHome(const char* variable, const char* underHome) {
    const QString xdg = qEnvironmentVariable(variable);
    return xdg.isEmpty() || QDir::isRelativePath(xdg) ? QDir::homePath() + QLatin1String(underHome) : xdg;
}

}  // namespace

QString configHome() { return xdgHome("XDG_CONFIG_HOME", "/.config"); }

QString configFolder() { return configHome() + QStringLiteral("/daypaper"); }

QString stateFolder() { return xdgHome("XDG_STATE_HOME", "/.local/state") + QStringLiteral("/daypaper"); }

}  // namespace daypaper::platform
