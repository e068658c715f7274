#pragma once

namespace daypaper::threads {

// Marks a job that the program lets finish before it ends (a download under way): the
// job holds one for as long as it runs. It may end on another thread than it began.
class FinishBeforeExit {
public:
    FinishBeforeExit();
    ~FinishBeforeExit();
    FinishBeforeExit(const FinishBeforeExit&) = delete;
    FinishBeforeExit& operator=(const FinishBeforeExit&) = delete;
};

// On the user interface thread, after its loop has ended: goes on serving events and
// hand-offs until no job holds a FinishBeforeExit. Returns at once when none does.
void serveUntilJobsFinish();

}  // namespace daypaper::threads
