#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace daypaper::app {

// The daily timer of this user (daypaper.timer in the systemd user manager's unit
// files), as `systemctl --user is-enabled` has it: on (enabled), off (disabled or
// masked), or not installed.
enum class TimerState { On, Off, NotInstalled };
TimerState dailyTimerState();

// Turns this user's daily timer on (unmasked, enabled) or off (disabled; masked for
// this user when it is enabled for every user, as the package does), through
// systemctl, which works from the unit files without a running user manager and tells
// a running one to reload. Nothing when done, else why not.
std::optional<QString> setDailyTimer(bool on);

// The XDG autostart entry that starts daypaper at login:
// ${XDG_CONFIG_HOME:-~/.config}/autostart/daypaper.desktop, which hides one of the same
// name in $XDG_CONFIG_DIRS/autostart (a package's); the one a session reads is on
// unless it says Hidden=true or X-GNOME-Autostart-enabled=false.
QString autostartEntryPath();
bool startsAtLogin();

// The entry that starts program at login in catalogFolder (hidden: the user's entry
// that keeps a system's from starting). Raises an error when a value holds a control
// character (no entry could carry it as it is).
QByteArray autostartEntry(const QString& program, const QString& catalogFolder, bool hidden = false);

// Writes the entry (the running program, started in the catalog's folder the
// installed entry starts in) or removes it; turned off over a system's entry, the
// user's entry says Hidden=true. Nothing when done, else why not.
std::optional<QString> setStartAtLogin(bool on);

}  // namespace daypaper::app
