#pragma once

#include "app/Settings.h"

// The window's part of the program lives in a module of its own, beside the program
// file, loaded only when a window is shown: a run without one maps neither Qt's widgets
// and graphics nor a display's libraries.

// The module's file name.
inline constexpr char kDaypaperWindowModuleFile[] = "libdaypaper_window.so";
// Its entry: runs the program with its window, with these settings, and returns the
// exit code.
inline constexpr char kDaypaperRunWindowSymbol[] = "daypaper_run_window";
using DaypaperRunWindow = int (*)(int argc, char** argv, const daypaper::app::Settings& settings);

namespace daypaper::app {

// Loads the module beside the program file and runs the program with its window; a
// module that cannot be loaded is said on stderr, naming its file, and ends with 1.
int runWindowModule(int argc, char** argv, const Settings& settings);

}  // namespace daypaper::app
