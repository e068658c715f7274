#include "app/Program.h"

#include "app/BackgroundRun.h"
#include "app/CommandLine.h"
#include "app/WindowModule.h"
#include "harvest/PictureSize.h"

#include <cstdio>

namespace daypaper::app {

namespace {

// Qt ends the process with an abort when no platform plugin starts: the display
// platforms (X11's, Wayland's, the default) need a display to connect to.
bool displayMissing() {
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const QString& platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        if (!platform.startsWith(QLatin1String("xcb")) && !platform.startsWith(QLatin1String("wayland"))) {
            return false;  // offscreen, vnc, ...: Qt's own business
        }
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int runProgram(int argc, char** argv, const Settings& settings) {
    const CommandLine commandLine = readCommandLine(argc, argv, settings.serviceBaseAddress);
    switch (commandLine.mode) {
    case CommandLine::Mode::Exit:
        return commandLine.exitCode;
    case CommandLine::Mode::Background:
        // No screen to measure: "screen" is the archive's own size.
        harvest::setPictureSize(harvest::chosenPictureSize(settings.pictureSize, 0));
        return runInBackground(argc, argv, settings.serviceBaseAddress);
    case CommandLine::Mode::Window:
    case CommandLine::Mode::Preferences:
        break;
    }
    if (displayMissing()) {
        std::fprintf(stderr,
                     "daypaper: there is no display to open the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set); daypaper --background fetches the picture without one\n");
        return 1;
    }
    return runWindowModule(argc, argv, settings);
}

}  // namespace daypaper::app
