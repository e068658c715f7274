/*
 * Clicks on the first Return or Enter press; repeats from a held key go to QPushButton.
 */
#include "ui/EnterButton.h"

#include <QKeyEvent>

namespace daypaper::ui {

void EnterButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace daypaper::ui
