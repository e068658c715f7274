#pragma once

namespace daypaper::app {

// The program: start-up, the user interface loop and shutdown. Returns the exit code.
int runProgram(int argc, char** argv);

}  // namespace daypaper::app
