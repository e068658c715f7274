#pragma once

#include <QString>

namespace daypaper::platform {

// Absolute path of the running program file.
QString programFilePath();

// The application's title: the program file's name up to its first full stop,
// every letter after the first in lower case ("daypaper" -> "daypaper").
QString applicationTitle(const QString& programFile);

}  // namespace daypaper::platform
