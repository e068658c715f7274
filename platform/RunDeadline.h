#pragma once

#include <chrono>

namespace daypaper::platform {

// The one deadline of the run in the background: every wait on the outside (the
// service, the desktop's proxy look-up, the desktops' tools, D-Bus calls) ends by it,
// so that a run ends on every path. A window's runs set none: its user ends them.
void setRunDeadline(std::chrono::steady_clock::time_point deadline);
std::chrono::steady_clock::time_point runDeadline();

// wanted, cut to what is left of the run (none once it has passed).
std::chrono::milliseconds withinRun(std::chrono::milliseconds wanted);

}  // namespace daypaper::platform
