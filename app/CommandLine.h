#pragma once

#include <QString>

namespace daypaper::app {

// What the command line asks of this run.
struct CommandLine {
    enum class Mode {
        Window,       // as always: the window, the harvest, the catalog browser
        Background,   // --background: the harvest alone, no window
        Preferences,  // --preferences: the Preferences dialog alone
        Exit,         // help, version or a usage error was printed; end with exitCode
    };
    Mode mode = Mode::Window;
    int exitCode = 0;
};

// Reads the options. --help (which names serviceAddress, the service a run asks) and
// --version print to stdout (exit code 0); an unknown option or an argument prints the
// error to stderr (exit code 2).
CommandLine readCommandLine(int argc, char** argv, const QString& serviceAddress);

}  // namespace daypaper::app
