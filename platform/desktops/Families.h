#pragma once

#include "platform/desktops/Desktop.h"

// Each desktop family in a file of its own; Desktops.cpp maps the session's names to
// them.
namespace daypaper::platform::desktops {

const Desktop& gnome();     // GNOME, and Unity, Pantheon, Ubuntu's: GNOME's keys
const Desktop& budgie();    // GNOME's keys, with its window manager's reading of them
const Desktop& cinnamon();  // Cinnamon's own keys
const Desktop& mate();      // MATE's own keys
const Desktop& plasma();    // KDE Plasma's shell
const Desktop& xfce();      // Xfce's xfconf properties, one per monitor
const Desktop& lxqt();      // pcmanfm-qt's desktop
const Desktop& lxde();      // pcmanfm's desktop
const Desktop& sway();      // sway's output background

// A plain X11 window manager's first installed tool (feh, xwallpaper, hsetroot,
// nitrogen), for the session's XDG_CURRENT_DESKTOP; or, where none fits, a desktop
// whose hand-over says what to do.
const Desktop& windowManager();

// What to do when the desktop cannot be set: name a command in the settings.
QString settingsHint();

}  // namespace daypaper::platform::desktops
