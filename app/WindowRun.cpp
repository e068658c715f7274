#include "app/WindowRun.h"

#include "app/PreferencesDialog.h"
#include "app/Style.h"
#include "app/Translation.h"
#include "catalog/CatalogModule.h"
#include "harvest/PictureSize.h"
#include "harvest/RunStrings.h"
#include "platform/ConfigFolder.h"
#include "platform/DataPlaces.h"
#include "platform/ExitGuard.h"
#include "platform/FontWarmUp.h"
#include "threads/FinishBeforeExit.h"
#include "threads/HandOff.h"
#include "ui/AfterFirstPaint.h"
#include "ui/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowHost.h"
#include "ui/PictureWindow.h"
#include "ui/PixelIcon.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <memory>

namespace daypaper::app {

namespace {

// When the workers start at the latest if the main window has not been painted.
constexpr std::chrono::seconds kLatestWorkerStart{1};

// The width in device pixels of the widest screen.
int widestScreen() {
    int widest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        widest = std::max(widest, int(screen->geometry().width() * screen->devicePixelRatio()));
    }
    return widest;
}

// Shows the Preferences dialog over window (none: on its own); whatever it writes
// steers the open window at once: its next harvest's address, picture size and proxy,
// and every other setting.
void showPreferences(ui::MainWindow* window, const Settings& settings) {
    PreferencesDialog dialog(platform::configFolder() + QStringLiteral("/daypaper.conf"),
                             settings.compiledInAddress, window);
    QObject::connect(&dialog, &PreferencesDialog::settingsWritten, &dialog, [window, &settings] {
        const Settings now = readSettings(settings.compiledInAddress);
        applySettings(now);
        harvest::setPictureSize(harvest::chosenPictureSize(now.pictureSize, widestScreen()));
        if (window) {
            window->followSettings(now.serviceBaseAddress);
        }
    });
    dialog.exec();
}

}  // namespace

int runWithWindow(int argc, char** argv, const Settings& settings) {
    platform::warmUpFontConfiguration();
    QApplication application(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--preferences"))) {
        installTranslation(application);
        applyStyle(QStringLiteral("Glossy"));
        showPreferences(nullptr, settings);
        return 0;
    }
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
    // The last step of making the main window: its workers start, once it is painted
    // (they need nothing of it, and would only slow its first paint down). A window
    // closed by then is a program ended before its harvest began.
    ui::afterFirstPaint(mainWindow, kLatestWorkerStart, [mainWindow] {
        if (mainWindow->isVisible()) {
            ui::guarded([mainWindow] { mainWindow->startWorkers(); });
        }
    });
    QObject::connect(mainWindow, &ui::MainWindow::preferencesAsked, mainWindow, [mainWindow, &settings] {
        ui::guarded([mainWindow, &settings] { showPreferences(mainWindow, settings); });
    });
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

}  // namespace daypaper::app
