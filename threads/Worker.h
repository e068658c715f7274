#pragma once

#include <functional>

namespace daypaper::threads {

// Starts a worker: a new detached thread that runs job once and ends. An error that
// escapes the job ends the worker silently. When no thread can be made, raises
// "Thread creation error: %s" to the starter.
void startWorker(std::function<void()> job);

// How a thread is made; replaceable so that tests can make thread creation fail. Null
// restores real threads; returns the launcher it replaced.
using ThreadLauncher = std::function<void(std::function<void()> body)>;
ThreadLauncher setThreadLauncher(ThreadLauncher launcher);

}  // namespace daypaper::threads
