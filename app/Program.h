#pragma once

#include <QString>

namespace daypaper::app {

// The program: start-up, the user interface loop and shutdown, harvesting from the
// image service at serviceBaseAddress. Returns when the program ends.
void runProgram(int argc, char** argv, const QString& serviceBaseAddress);

}  // namespace daypaper::app
