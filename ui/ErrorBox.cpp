/*
 * Shows errors to the user and keeps exceptions from user interface handlers out of Qt's event
 * loop.
 */
#include "ui/ErrorBox.h"

#include "platform/Error.h"
#include "platform/ProgramFile.h"
#include "ui/MessageBoxes.h"

namespace daypaper::ui {

// "Disk full" becomes "Disk full.", while "Stop!" stays, as "!" (33) is below "." (46).
QString errorBoxText(const QString& text) {
    if (!text.isEmpty() && text.back() > u'.') {
        return text + u'.';
    }
    return text;
}

void showErrorBox(const QString& text) {
    showMessageBox({platform::applicationTitle(platform::programFilePath()), errorBoxText(text),
                    QMessageBox::Critical, QMessageBox::Ok});
}

void guarded(const std::function<void()>& handler) noexcept {
    // The outer try is needed because an exception leaving a noexcept function ends the program.
    try {
        try {
            handler();
        } catch (const std::exception& e) {
            showErrorBox(errorText(e));
        } catch (...) {
            showErrorBox(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // The error box itself failed (out of memory): nothing left to tell the user.
    }
}

}  // namespace daypaper::ui
