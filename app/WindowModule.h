#pragma once

#include "app/Settings.h"

// The window's part of the program lives in a module of its own, beside the program
// file, loaded only when a window is shown: a run without one maps neither Qt's widgets
// and graphics nor a display's libraries.

// The module's file name.
inline constexpr char kDaypaperWindowModuleFile[] = "libdaypaper_window.so";
// Its one entry: runs the program with its window, with the settings (a
// daypaper::app::Settings), and returns the exit code; or, when stamp is not the
// module's own build stamp, returns kDaypaperForeignModule before it touches anything.
// Its form stays as it is in every build, so that any build can ask any module.
inline constexpr char kDaypaperWindowEntry[] = "daypaper_window_main";
using DaypaperWindowMain = int (*)(const char* stamp, int argc, char** argv, const void* settings);
inline constexpr int kDaypaperForeignModule = -1;

namespace daypaper::app {

// Loads the module beside the program file and runs the program with its window; a
// module that cannot be loaded, or one of another build, is said on stderr, naming its
// file, and ends with 1.
int runWindowModule(int argc, char** argv, const Settings& settings);

}  // namespace daypaper::app
