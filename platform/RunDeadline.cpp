#include "platform/RunDeadline.h"

#include <algorithm>
#include <atomic>

namespace daypaper::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Read from every worker: kept as a count, which an atomic holds without a lock.
std::atomic<Clock::rep> deadlineTicks{Clock::time_point::max().time_since_epoch().count()};

}  // namespace

void setRunDeadline(Clock::time_point deadline) { deadlineTicks = deadline.time_since_epoch().count(); }

Clock::time_point runDeadline() { return Clock::time_point(Clock::duration(deadlineTicks.load())); }

std::chrono::milliseconds withinRun(std::chrono::milliseconds wanted) {
    const Clock::time_point deadline = runDeadline();
    if (deadline == Clock::time_point::max()) {
        return wanted;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(0), wanted);
}

}  // namespace daypaper::platform
