#pragma once

#include "app/Settings.h"

namespace daypaper::app {

// The program with its window: start-up, the user interface loop and shutdown,
// harvesting from the image service the settings name, at the picture size they
// choose. Returns the exit code.
int runWithWindow(int argc, char** argv, const Settings& settings);

}  // namespace daypaper::app
