#include "threads/FinishBeforeExit.h"

#include <QEventLoop>
#include <QMetaObject>

#include <mutex>

namespace daypaper::threads {

namespace {

struct Jobs {
    std::mutex lock;
    int running = 0;
    QEventLoop* waiting = nullptr;
};

// Never destroyed: jobs may still end while the process ends.
Jobs& jobs() {
    static auto* state = new Jobs;
    return *state;
}

// One job running, for as long as it lives.
struct RunningJob {
    RunningJob() {
        const std::lock_guard lock(jobs().lock);
        ++jobs().running;
    }
    ~RunningJob() {
        Jobs& state = jobs();
        const std::lock_guard lock(state.lock);
        if (--state.running == 0 && state.waiting) {
            QMetaObject::invokeMethod(state.waiting, &QEventLoop::quit, Qt::QueuedConnection);
        }
    }
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;
};

}  // namespace

std::shared_ptr<const void> finishBeforeExit() { return std::make_shared<const RunningJob>(); }

void serveUntilJobsFinish() {
    Jobs& state = jobs();
    QEventLoop loop;
    {
        const std::lock_guard lock(state.lock);
        state.waiting = &loop;
    }
    for (;;) {
        {
            const std::lock_guard lock(state.lock);
            if (state.running == 0) {
                state.waiting = nullptr;
                return;
            }
        }
        // Anything that asks the application to quit (the exit timer's next tick) ends
        // this loop too; it is entered again while a job runs.
        loop.exec();
    }
}

}  // namespace daypaper::threads
