#pragma once

#include <QString>

namespace daypaper::app {

// Applies the visual style stored in the program under name (matched without regard
// to letter case) to every window, its colours taken from the application's palette.
// When there is none, shows "Style '%s' not found" with a Close button and leaves the
// system's look; returns whether it was applied.
bool applyStyle(const QString& name);

}  // namespace daypaper::app
