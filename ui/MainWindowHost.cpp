/*
 * Carries the harvest's calls to the main window: each call that needs the window is wrapped in a
 * lambda and handed off to the user interface thread, and its result, where there is one, goes
 * back to the caller. The lambdas reach the window through form(), which throws once the window
 * has been destroyed; showMessage falls back to the log instead. Starting a download and waiting
 * are not handed off and run on the calling thread.
 */
#include "ui/MainWindowHost.h"

#include "catalog/CatalogModule.h"
#include "harvest/Log.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/ProgramFile.h"
#include "threads/HandOff.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"

#include <chrono>
#include <thread>

namespace daypaper::ui {

using threads::handOff;

MainWindowHost::MainWindowHost(MainWindow* form,
                               std::function<void(const harvest::DayEntry&)> startDownloadWorker)
    : form_(form), startDownloadWorker_(std::move(startDownloadWorker)) {}

// Call this inside the handed-off lambda: there the check and the use share the window's thread,
// so the window cannot be destroyed between them.
MainWindow& MainWindowHost::form() const {
    if (!form_) {
        throw Error(QStringLiteral("The main window no longer exists"));
    }
    return *form_;
}

// text is captured by reference, so it must stay alive until the lambda has run.
void MainWindowHost::setLabel(Label label, const harvest::ShownText& text) {
    handOff([this, label, &text] { form().setHarvestLabel(label, text.translated()); });
}

int MainWindowHost::imageLookup(const QString& url) {
    return handOff([this, url] { return form().catalog().imageLookup(url); });
}

void MainWindowHost::recentList() {
    handOff([this] { form().catalog().recentList(); });
}

void MainWindowHost::startDownload(const harvest::DayEntry& entry) { startDownloadWorker_(entry); }

void MainWindowHost::armExitTimer() {
    handOff([this] { form().armExitTimer(); });
}

void MainWindowHost::showMessage(const harvest::ShownText& text) {
    handOff([this, &text] {
        // Once the window has gone, nobody would see the box, and it would keep the
        // program from ending.
        if (!form_ || windowGone_) {
            // The log gets the original wording, the box the translated one.
            qCWarning(harvest::lcDownload).noquote() << platform::logText(text.original());
            return;
        }
        showMessageBox({platform::applicationTitle(platform::programFilePath()), text.translated(),
                        QMessageBox::NoIcon, QMessageBox::Ok});
    });
}

void MainWindowHost::showExplainText(const QString& text) {
    handOff([this, text] { form().showExplainText(text); });
}

void MainWindowHost::saveCatalogEntry(const harvest::DayEntry& entry) {
    handOff([this, &entry] { form().saveCatalogEntry(entry); });
}

QList<catalog::CataloguedPicture> MainWindowHost::cataloguedPictures() {
    return handOff([this] { return form().catalog().cataloguedPictures(); });
}

bool MainWindowHost::isCatalogued(const QString& url) {
    return handOff([this, url] { return form().catalog().isCatalogued(url); });
}

bool MainWindowHost::addEarlierDay(const harvest::DayEntry& day) {
    return handOff([this, &day] {
        return form().catalog().addEarlierDay(day.imageUrl, day.caption, day.explain, day.day);
    });
}

void MainWindowHost::wait(int milliseconds) {
    if (wait_) {
        wait_(milliseconds);
    } else {
        // Blocks the calling thread for the whole interval.
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace daypaper::ui
