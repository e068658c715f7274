#pragma once

#include <QString>

#include <optional>

namespace daypaper::platform {

// Desktops whose tool's word is not taken for the result: the picture counts as shown
// only once the desktop holds it (its own settings, or the background process it runs).
// Each returns nothing when the desktop shows the picture at path, else why not.

// sway (found through SWAYSOCK): `swaymsg output * bg PATH fill`, PATH escaped for sway's
// command language and the word expansion sway gives it; read back from the arguments
// of the background process sway then runs.
std::optional<QString> applyOnSway(const QString& path);

// LXQt: the running `pcmanfm-qt --desktop`, read back from its profile's settings.conf
// (the picture, and a mode that shows one).
std::optional<QString> applyOnLxqt(const QString& path);

// LXDE: the running `pcmanfm --desktop`, read back from its profile's
// desktop-items-0.conf.
std::optional<QString> applyOnLxde(const QString& path);

// The picture the running LXQt or LXDE desktop shows; nothing when it does not run.
std::optional<QString> lxqtWallpaper();
std::optional<QString> lxdeWallpaper();

}  // namespace daypaper::platform
