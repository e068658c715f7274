#pragma once

#include <QString>

namespace daypaper::harvest {

// Makes the picture at path the current user's wallpaper: writes "TileWallPaper" = "0"
// and "Wallpaper" = path under "Control Panel\Desktop", then applies it to the running
// desktop. Raises "Failed to set data for '%s'" when a value cannot be written. Returns
// whether the desktop shows the picture; when it does not, a warning says why and what
// to do.
bool setWallpaper(const QString& path);

// The same for the user interface thread, which must not wait for the desktop's tools:
// they run on a thread of their own, and the process does not end before they have.
void setWallpaperWithoutWaiting(const QString& path);

}  // namespace daypaper::harvest
