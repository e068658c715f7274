/*
 * Turns the wait signal into at most one entry on Qt's override cursor stack.
 */
#include "ui/WaitPointer.h"

#include "catalog/SqlWaitSignal.h"

#include <QCursor>
#include <QGuiApplication>

namespace daypaper::ui {

WaitPointer::WaitPointer(catalog::SqlWaitSignal& wait, QObject* parent) : QObject(parent) {
    connect(&wait, &catalog::SqlWaitSignal::waitingChanged, this, &WaitPointer::show);
    // Picks up a wait that began before the connection was made.
    show(wait.isWaiting());
}

WaitPointer::~WaitPointer() { show(false); }

void WaitPointer::show(bool waiting) {
    // Each push needs exactly one pop, so a repeated state must change nothing.
    if (waiting == showing_) {
        return;
    }
    showing_ = waiting;
    if (waiting) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace daypaper::ui
