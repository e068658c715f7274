#pragma once

#include <QString>

#include <optional>

namespace daypaper::platform::desktops {

// KDE Plasma, through its shell's own script interface (org.kde.PlasmaShell.evaluateScript
// on the session bus), never through a tool that pastes the path into a script: every
// desktop of every screen gets the picture's fully percent-encoded file URL, as a JSON
// string. Then what each desktop holds is read back (readConfig("Image")) and compared as
// a URL. Returns nothing when every desktop holds the picture, else why not: the Plasma
// shell not running, not answering within its bound, or holding another picture.
std::optional<QString> applyOnPlasma(const QString& path);

// The picture Plasma's first desktop shows, as a path (empty: none or not a file);
// nothing when the Plasma shell cannot be asked.
std::optional<QString> plasmaWallpaper();

}  // namespace daypaper::platform::desktops
