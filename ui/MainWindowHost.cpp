#include "ui/MainWindowHost.h"

#include "threads/HandOff.h"
#include "catalog/CatalogModule.h"
#include "platform/Error.h"
#include "platform/ProgramFile.h"
#include "ui/DbControls.h"
#include "ui/MessageBoxes.h"
#include "ui/MainWindow.h"

#include <QLabel>

#include <chrono>
#include <thread>

namespace daypaper::ui {

using threads::handOff;

MainWindowHost::MainWindowHost(MainWindow* form, std::function<void()> startDownloadWorker)
    : form_(form), startDownloadWorker_(std::move(startDownloadWorker)) {}

MainWindow& MainWindowHost::form() const {
    if (!form_) {
        throw Error(QStringLiteral("The main window no longer exists"));
    }
    return *form_;
}

void MainWindowHost::setLabel(Label label, const QString& text) {
    handOff([this, label, text] {
        QLabel* target = label == Label::Status ? form().lbl1
                         : label == Label::File ? form().lbl2
                                                : form().lbl9;
        target->setText(text);
        target->adjustSize();
    });
}

int MainWindowHost::imageLookup(const QString& url) {
    return handOff([this, url] { return form().dataModule().imageLookup(url); });
}

void MainWindowHost::recentList() {
    handOff([this] { form().dataModule().recentList(); });
}

void MainWindowHost::startDownload() {
    DownloadThread = ++nextWorker_;
    startDownloadWorker_();
}

void MainWindowHost::armExitTimer() {
    handOff([this] { form().armExitTimer(); });
}

void MainWindowHost::showMessage(const QString& text) {
    handOff([text] {
        showMessageBox({platform::applicationTitle(platform::programFilePath()), text,
                        QMessageBox::NoIcon, QMessageBox::Ok});
    });
}

void MainWindowHost::showExplainText(const QString& text) {
    handOff([this, text] { form().dbmhexplain->showDisplayText(text); });
}

void MainWindowHost::saveCatalogEntry() {
    handOff([this] { form().btn1Click(); });
}

void MainWindowHost::wait(int milliseconds) {
    if (wait_) {
        wait_(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace daypaper::ui
