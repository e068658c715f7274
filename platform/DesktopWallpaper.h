#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace daypaper::platform {

// One desktop tool run: the program and its arguments, never through a shell.
struct DesktopCommand {
    QString program;
    QStringList arguments;
};

// The commands that show path as the wallpaper of the desktop named by
// XDG_CURRENT_DESKTOP (colon-separated names, any letter case); none for a desktop
// we do not know. Xfce is handled apart: its monitors must be listed first.
std::vector<DesktopCommand> wallpaperCommands(const QString& currentDesktop, const QString& path);

// The user's own command (program and arguments) that applies a wallpaper; when not
// empty it takes the place of the desktop's tools. Set at start-up.
void setWallpaperCommand(const QStringList& command);

// Applies path as wallpaper on the running desktop: the user's command with path as
// its last argument, or else the desktop's tools. They are started on their own, not
// waited for, and their results are not examined. Returns the programs that could
// not be started at all.
QStringList applyDesktopWallpaper(const QString& path);

}  // namespace daypaper::platform
