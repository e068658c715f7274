#include "platform/ExitGuard.h"

#include <condition_variable>
#include <mutex>

namespace daypaper::platform {

namespace {

struct ExitState {
    std::mutex lock;
    std::condition_variable changed;
    int writes = 0;
    bool exiting = false;
};

// Never destroyed: writers may still run while the process ends.
ExitState& exitState() {
    static auto* state = new ExitState;
    return *state;
}

}  // namespace

WriteInProgress::WriteInProgress() {
    ExitState& state = exitState();
    std::unique_lock lock(state.lock);
    // Once the exit is held, a new write waits for the end of the process; but while
    // writes are still under way the exit waits for them anyway, and this one may be
    // part of one of them (a queued wallpaper update's file writes), which would
    // otherwise wait for an exit that waits for it.
    state.changed.wait(lock, [&] { return !state.exiting || state.writes > 0; });
    ++state.writes;
}

WriteInProgress::~WriteInProgress() {
    ExitState& state = exitState();
    const std::lock_guard lock(state.lock);
    --state.writes;
    state.changed.notify_all();
}

void holdExit() {
    ExitState& state = exitState();
    std::unique_lock lock(state.lock);
    state.exiting = true;
    state.changed.wait(lock, [&] { return state.writes == 0; });
}

}  // namespace daypaper::platform
