#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace daypaper::test {

// The environment the real program is started with in tests and benchmarks: drawn
// offscreen, with a home of its own, the C locale, and no desktop to apply wallpapers
// to; its session bus address leads nowhere, so nothing is notified.
QProcessEnvironment programEnvironment(const QString& home);

// Whether another process holds the catalog engine's read lock on the file. Asks the
// kernel without taking a lock, so it cannot get in the way of the program's read.
bool catalogReadLockHeld(const QString& path);

}  // namespace daypaper::test
