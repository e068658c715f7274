#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace daypaper::ui {

struct MessageBoxRequest {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Every message box of the program goes through here: modal, on the user interface
// thread. Tests put an answerer in place of the real box; null restores real boxes.
using MessageBoxAnswerer = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);

QMessageBox::StandardButton showMessageBox(const MessageBoxRequest& request);

}  // namespace daypaper::ui
