#pragma once

#include <QString>
#include <QStringList>

#include <optional>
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

// How long the user's command is waited for: one still running then is a setter that
// stays, and has done its part.
inline constexpr int kCommandWaitMs = 3000;

// Applies path as wallpaper on the running desktop: the user's command with path as
// its last argument, or else the desktop's tools, each waited for (within bounds) and,
// where the desktop's store allows, read back. Returns nothing when the desktop shows
// the picture, else what went wrong and what the user can do about it.
std::optional<QString> applyDesktopWallpaper(const QString& path);

}  // namespace daypaper::platform
