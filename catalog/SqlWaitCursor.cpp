/*
 * Counts running statements and drives one override cursor from them. A start shows it, a finish
 * restarts the clock, and a repeating timer takes it down once nothing runs and the hold has
 * passed.
 */
#include "catalog/SqlWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace daypaper::catalog {

namespace {

constexpr int kHoldMs = 50;

bool hasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

SqlWaitCursor::SqlWaitCursor(QObject* parent) : QObject(parent) {
    timer_.setInterval(kHoldMs);
    connect(&timer_, &QTimer::timeout, this, &SqlWaitCursor::check);
}

SqlWaitCursor::~SqlWaitCursor() { hide(); }

void SqlWaitCursor::statementStarted() {
    ++running_;
    // Qt stacks override cursors, so one is set per wait to match the single restore in hide().
    if (!showing_) {
        showing_ = true;
        if (hasGui()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
    }
}

void SqlWaitCursor::statementFinished() {
    --running_;
    sinceLastStatement_.start();
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void SqlWaitCursor::check() {
    // A finish 30 ms into a tick has aged only 20 ms at that tick, so the cursor stays until the
    // next one.
    if (running_ == 0 && sinceLastStatement_.elapsed() >= kHoldMs) {
        hide();
    }
}

void SqlWaitCursor::hide() {
    timer_.stop();
    if (showing_) {
        showing_ = false;
        if (hasGui()) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
}

}  // namespace daypaper::catalog
