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

// Applies path as wallpaper on the running desktop: the tools are started on their
// own, not waited for, and their results are not examined.
void applyDesktopWallpaper(const QString& path);

}  // namespace daypaper::platform
