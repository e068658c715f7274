#pragma once

#include <QString>

#include <functional>

namespace daypaper::harvest {

// Makes the picture at path the current user's wallpaper: writes "TileWallPaper" = "0"
// and "Wallpaper" = path under "Control Panel\Desktop", then applies it to the running
// desktop. Raises "Failed to set data for '%s'" when a value cannot be written. Returns
// whether the desktop shows the picture; when it does not, a warning says why and what
// to do, and a later run finds the picture remembered as not shown (UnshownPicture).
bool setWallpaper(const QString& path);

// The same for the user interface thread, which must wait neither for the disk nor for
// the desktop's tools: the values are written and the tools run on a thread of their
// own, one call after the other in the order they were made, and the process does not
// end before they have. When a value cannot be written, valuesNotWritten is called with
// the reason on the application's thread.
void setWallpaperWithoutWaiting(const QString& path, std::function<void(const QString&)> valuesNotWritten);

// Waits until every update asked for without waiting so far has ended: for whoever
// must see their outcome (the tests of the window). Never on the user interface thread
// of a running window.
void waitForWallpaperUpdates();

}  // namespace daypaper::harvest
