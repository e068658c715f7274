#pragma once

#include <QString>

namespace daypaper::platform {

// Absolute path of the running program file.
QString programFilePath();

// The folder where an install keeps the catalog it ships: share/daypaper beside the
// program's lib folder when that holds one, else the user's data folder
// (${XDG_DATA_HOME:-~/.local/share}/daypaper).
QString installedCatalogFolder();

// The application's title: the program file's name up to its first full stop,
// every letter after the first in lower case ("daypaper" -> "daypaper").
QString applicationTitle(const QString& programFile);

}  // namespace daypaper::platform
