#pragma once

#include <QString>

namespace daypaper::app {

// The harvest without a window (--background), as the daily timer starts it: the
// same look-up, download, wallpaper and catalog entry on the same workers and
// catalog; what a window or message box would show is logged instead. Ends as soon
// as the outcome is known and returns the exit code: 0 when the new picture was
// stored, set and catalogued or the day's picture was already known, 1 when the
// look-up or the download failed.
int runInBackground(int argc, char** argv, const QString& serviceBaseAddress);

}  // namespace daypaper::app
