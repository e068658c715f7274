/*
 * Gives the harvest code its access to the form: calls that touch the form, its data module or a
 * message box are wrapped in a function and passed to handOff. Starting a download and waiting run
 * directly on the caller's thread.
 */
#include "ui/Form1Host.h"

#include "app/HandOff.h"
#include "catalog/Unit2.h"
#include "platform/Error.h"
#include "platform/ProgramFile.h"
#include "ui/DbControls.h"
#include "ui/MessageBoxes.h"
#include "ui/Unit1.h"

#include <QLabel>

#include <chrono>
#include <thread>

namespace daypaper::ui {

using app::handOff;

Form1Host::Form1Host(TForm1* form, std::function<void()> startDownloadWorker)
    : form_(form), startDownloadWorker_(std::move(startDownloadWorker)) {}

// Called inside the handed-off functions, so the form is checked when the work runs, not when it
// is requested.
TForm1& Form1Host::form() const {
    if (!form_) {
        throw Error(QStringLiteral("The main window no longer exists"));
    }
    return *form_;
}

void Form1Host::setLabel(Label label, const QString& text) {
    // Captures label and text by value, so the function does not depend on the caller's variables.
    handOff([this, label, text] {
        QLabel* target = label == Label::Status ? form().lbl1
                         : label == Label::File ? form().lbl2
                                                : form().lbl9;
        target->setText(text);
        // Without a new size the label would keep the old text's width and could cut off a longer
        // one.
        target->adjustSize();
    });
}

int Form1Host::imageLookup(const QString& url) {
    return handOff([this, url] { return form().dataModule().imageLookup(url); });
}

void Form1Host::recentList() {
    handOff([this] { form().dataModule().recentList(); });
}

void Form1Host::startDownload() {
    // The number is set before the worker starts, so the first worker gets nextWorker_ plus one
    // and can already find it.
    DownloadThread = ++nextWorker_;
    startDownloadWorker_();
}

void Form1Host::armExitTimer() {
    handOff([this] { form().armExitTimer(); });
}

void Form1Host::showMessage(const QString& text) {
    handOff([text] {
        showMessageBox({platform::applicationTitle(platform::programFilePath()), text,
                        QMessageBox::NoIcon, QMessageBox::Ok});
    });
}

void Form1Host::showExplainText(const QString& text) {
    handOff([this, text] { form().dbmhexplain->showDisplayText(text); });
}

void Form1Host::saveCatalogEntry() {
    handOff([this] { form().btn1Click(); });
}

void Form1Host::wait(int milliseconds) {
    // A set wait_ replaces the real sleep, which blocks the calling thread.
    if (wait_) {
        wait_(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace daypaper::ui
