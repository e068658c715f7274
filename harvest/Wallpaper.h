#pragma once

#include <QString>

namespace daypaper::harvest {

// Makes the picture at path the current user's wallpaper: writes "TileWallPaper" = "0"
// and "Wallpaper" = path under "Control Panel\Desktop", then applies it to the running
// desktop. Raises "Failed to set data for '%s'" when a value cannot be written; does
// not report whether the desktop accepted the picture.
void setWallpaper(const QString& path);

}  // namespace daypaper::harvest
