#pragma once

#include <QStringList>

namespace daypaper::test {

// How often the test program has asked the system to sync a file to disk (fsync),
// counted by a stand-in for fsync that the test program defines and that calls the
// real one. Link support/SyncCounter.cpp into the test program to use it.
int syncCount();

// What each sync was of, in order: the path of the file or folder as it was named at
// that moment.
QStringList syncedPaths();

// The same, of the syncs made on the program's main thread (its user interface thread).
QStringList pathsSyncedOnTheMainThread();

}  // namespace daypaper::test
