#include "app/Program.h"

#include "app/BackgroundRun.h"
#include "app/CommandLine.h"
#include "app/Style.h"
#include "app/Translation.h"
#include "catalog/CatalogModule.h"
#include "harvest/PictureSize.h"
#include "harvest/RunStrings.h"
#include "platform/DataPlaces.h"
#include "platform/ExitGuard.h"
#include "platform/FontWarmUp.h"
#include "threads/FinishBeforeExit.h"
#include "threads/HandOff.h"
#include "ui/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowHost.h"
#include "ui/PictureWindow.h"
#include "ui/PixelIcon.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace daypaper::app {

namespace {

// The width in device pixels of the widest screen.
int widestScreen() {
    int widest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        widest = std::max(widest, int(screen->geometry().width() * screen->devicePixelRatio()));
    }
    return widest;
}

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

int runWithWindow(int argc, char** argv, const Settings& settings) {
    platform::warmUpFontConfiguration();
    QApplication application(argc, argv);
    harvest::setPictureSize(harvest::chosenPictureSize(settings.pictureSize, widestScreen()));
    QApplication::setWindowIcon(
        ui::pixelIcon(QStringLiteral(":/icons/daypaper-%1.argb"), {16, 24, 32, 48, 64}));
    // Lets the desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("daypaper"));
    installTranslation(application);

    // Workers may hold the queue past shutdown; it refuses their units from then on.
    auto handOffs = std::make_shared<threads::HandOffQueue>();
    threads::HandOffQueue::install(handOffs);

    // The main window stands on the taskbar; every other window is owned by it
    // (the picture window below is made with it as owner).
    applyStyle(QStringLiteral("Glossy"));

    auto runStrings = std::make_shared<harvest::RunStrings>();
    auto* catalogModule = new catalog::CatalogModule(platform::catalogFile());
    auto* mainWindow = new ui::MainWindow(*catalogModule, runStrings, settings.serviceBaseAddress);
    // The last step of making the main window: its workers start.
    ui::guarded([mainWindow] { mainWindow->startWorkers(); });
    auto* pictureWindow = new ui::PictureWindow(mainWindow);
    mainWindow->setPictureWindow(pictureWindow);

    mainWindow->show();
    application.exec();
    // What the user was typing when the exit timer ended the loop (a failure is logged).
    catalogModule->savePendingEdit();
    // The windows go; a download under way still stores, sets and catalogues its
    // picture (the client's limits bound it), and what it reports goes to the log.
    pictureWindow->hide();
    mainWindow->hide();
    mainWindow->harvestHost().windowGone();
    threads::serveUntilJobsFinish();

    handOffs->close();
    runStrings.reset();
    delete pictureWindow;
    delete mainWindow;
    delete catalogModule;
    // A picture being written is finished first; no new write begins.
    platform::holdExit();
    return 0;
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
        break;
    }
    if (displayMissing()) {
        std::fprintf(stderr,
                     "daypaper: there is no display to open the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set); daypaper --background fetches the picture without one\n");
        return 1;
    }
    return runWithWindow(argc, argv, settings);
}

}  // namespace daypaper::app
