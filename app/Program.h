#pragma once

#include <QString>

namespace daypaper::app {

// The program: reads the command line, then runs with its window (start-up, the user
// interface loop, shutdown) or in the background, harvesting from the image service
// at serviceBaseAddress. Returns the exit code when the program ends.
int runProgram(int argc, char** argv, const QString& serviceBaseAddress);

}  // namespace daypaper::app
