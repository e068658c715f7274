/*
 * Turns statement starts and finishes into pairs of waitingChanged signals: true at the first
 * start, false when the timer finds nothing running and the hold over.
 */
#include "catalog/SqlWaitSignal.h"

namespace daypaper::catalog {

namespace {

constexpr int kHoldMs = 50;

}  // namespace

SqlWaitSignal::SqlWaitSignal(QObject* parent) : QObject(parent) {
    timer_.setInterval(kHoldMs);
    connect(&timer_, &QTimer::timeout, this, &SqlWaitSignal::check);
}

// Ends an open wait, so listeners still connected get the false that matches their true.
SqlWaitSignal::~SqlWaitSignal() { end(); }

void SqlWaitSignal::statementStarted() {
    ++running_;
    if (!waiting_) {
        waiting_ = true;
        Q_EMIT waitingChanged(true);
    }
}

void SqlWaitSignal::statementFinished() {
    --running_;
    sinceLastStatement_.start();
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void SqlWaitSignal::check() {
    if (running_ == 0 && sinceLastStatement_.elapsed() >= kHoldMs) {
        end();
    }
}

void SqlWaitSignal::end() {
    timer_.stop();
    if (waiting_) {
        // Cleared before the signal, so a slot that asks isWaiting() gets the new state.
        waiting_ = false;
        Q_EMIT waitingChanged(false);
    }
}

}  // namespace daypaper::catalog
