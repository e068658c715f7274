#pragma once

#include "app/Settings.h"

namespace daypaper::app {

// The program: reads the command line, then runs with its window (start-up, the user
// interface loop, shutdown) or in the background, harvesting from the image service
// the settings name, at the picture size they choose. Returns the exit code when the
// program ends.
int runProgram(int argc, char** argv, const Settings& settings);

}  // namespace daypaper::app
