/*
 * Shows a modal box and returns the button pressed, or, while an answerer is set, returns its
 * reply without creating a box.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>

namespace daypaper::ui {

namespace {

// Built on first use, so it exists whenever a caller sets it.
MessageBoxAnswerer& answerer() {
    static MessageBoxAnswerer instance;
    return instance;
}

}  // namespace

void setMessageBoxAnswerer(MessageBoxAnswerer replacement) { answerer() = std::move(replacement); }

QMessageBox::StandardButton showMessageBox(const MessageBoxRequest& request) {
    if (answerer()) {
        return answerer()(request);
    }
    QMessageBox box(request.icon, request.title, request.text, request.buttons, QApplication::activeWindow());
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace daypaper::ui
