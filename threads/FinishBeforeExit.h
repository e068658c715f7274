#pragma once

#include <memory>

namespace daypaper::threads {

// Marks a job that the program lets finish before it ends (a download under way): the
// job holds the returned mark for as long as it runs. Its last copy may go on any
// thread.
std::shared_ptr<const void> finishBeforeExit();

// On the user interface thread, after its loop has ended: goes on serving events and
// hand-offs until no job holds a mark of finishBeforeExit. Returns at once when none
// does.
void serveUntilJobsFinish();

}  // namespace daypaper::threads
