#pragma once

#include "platform/desktops/Desktop.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace daypaper::platform::desktops {

// What pcmanfm-qt's (LXQt) and pcmanfm's (LXDE) desktops share: the running desktop
// of the user on this display is handed the picture, and holds it in its profile's
// settings file, which is read back. Their tools say success without a desktop running.

// The profile of this user's running desktop of program on this display (`program
// --desktop`, its --profile or -p, else "default"); nothing when none runs.
std::optional<QString> desktopProfile(const QByteArray& program);

// Hands path to the running desktop of tool with options: nothing when handed over,
// else why not. A control character is refused: the tool writes the path into a line
// of its settings as it is, and the read-back compares whole lines.
std::optional<QString> handToDesktop(const QString& tool, const QString& path, const QStringList& options);

// "program's desktop is not running", with what happens next.
QString notRunning(const QString& program);

// A settings file of a desktop, read whole by the safe reader; none when there is no
// file. Raises when it is not usable.
std::optional<QByteArray> desktopSettings(const QString& file);

// Why the desktop of program does not name the picture in file, or cannot be read.
NotShown notNamed(const QString& program, const QString& file);
NotShown notReadable(const QString& program, const QString& reason);

}  // namespace daypaper::platform::desktops
