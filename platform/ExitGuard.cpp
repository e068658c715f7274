#include "platform/ExitGuard.h"

#include <shared_mutex>

namespace daypaper::platform {

namespace {

// Never destroyed: writers may still run while the process ends.
std::shared_mutex& exitLock() {
    static auto* lock = new std::shared_mutex;
    return *lock;
}

}  // namespace

WriteInProgress::WriteInProgress() { exitLock().lock_shared(); }

WriteInProgress::~WriteInProgress() { exitLock().unlock_shared(); }

void holdExit() { exitLock().lock(); }

}  // namespace daypaper::platform
