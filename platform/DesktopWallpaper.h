#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace daypaper::platform {

// The user's own command (program and arguments) that applies a wallpaper; when not
// empty it takes the place of the desktop's tools. Set at start-up.
void setWallpaperCommand(const QStringList& command);

// Whether the lock screen gets the picture too, where the desktop has one of its own
// (KDE Plasma's, written with kwriteconfig6 or kwriteconfig5); a lock screen that
// cannot be set is a warning. Off unless set at start-up ([wallpaper] lock-screen=).
void setLockScreenFollows(bool follows);

// How long the user's command is waited for: one still running then is a setter that
// stays, and has done its part.
inline constexpr int kCommandWaitMs = 3000;

// The picture the running desktop shows, where it can be asked (GNOME and those set
// through its keys, KDE Plasma, Cinnamon, MATE, LXQt, LXDE), as a path; empty when it shows none;
// nothing where it cannot be asked or the user's own command sets the wallpaper.
std::optional<QString> shownWallpaper();

// Applies path as wallpaper on the running desktop (platform/desktops: one family per
// file): the user's command with path as its last argument, or else the session's
// desktop, sway (SWAYSOCK set), or a plain X11 session's window manager; handed over
// within bounds and, where the desktop can be asked, read back. Returns nothing when
// the desktop shows the picture, else what went wrong and what the user can do about
// it.
std::optional<QString> applyDesktopWallpaper(const QString& path);

}  // namespace daypaper::platform
