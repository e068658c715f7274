/*
 * Starts workers through a replaceable launcher, by default a detached std::thread. startWorker()
 * wraps the job so that its errors are logged on the worker, while a failure to make the thread
 * goes back to the caller as an Error.
 */
#include "threads/Worker.h"

#include "platform/Error.h"
#include "platform/LogText.h"
#include "threads/Log.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace daypaper::threads {

namespace {

void launchDetached(std::function<void()> body) { std::thread(std::move(body)).detach(); }

std::mutex launcherMutex;
ThreadLauncher launcher = launchDetached;

}  // namespace

ThreadLauncher setThreadLauncher(ThreadLauncher replacement) {
    std::lock_guard lock(launcherMutex);
    // launcher is never left empty, so startWorker() can call its copy unchecked.
    return std::exchange(launcher, replacement ? std::move(replacement) : ThreadLauncher(launchDetached));
}

void startWorker(std::function<void()> job) {
    ThreadLauncher launch;
    {
        std::lock_guard lock(launcherMutex);
        // Copied so that the launch itself runs without the lock.
        launch = launcher;
    }
    try {
        launch([job = std::move(job)] {
            // An exception leaving a std::thread's body would end the whole program.
            try {
                job();
            } catch (...) {
                // A worker's unhandled error ends it without a word to the user; a
                // maintainer can still see it.
                qCDebug(lcWorker).noquote()
                    << "worker ended by an error:" << platform::logText(currentErrorReason());
            }
        });
    } catch (const std::system_error& e) {
        throw Error(
            QStringLiteral("Thread creation error: %1").arg(QString::fromLocal8Bit(e.code().message())));
    }
}

}  // namespace daypaper::threads
