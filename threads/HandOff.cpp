/*
 * Lets a worker thread have work done on the thread the queue lives on, and wait for the outcome.
 * run() wraps a worker's work in a unit with a promise, queues it under mutex_ and posts a
 * runNext() call to the queue's thread. runNext() settles the promise, which wakes the worker with
 * the result or the error. close() fails the units still queued, so their workers wake too.
 */
#include "threads/HandOff.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QThread>

#include <future>

namespace daypaper::threads {

struct HandOffQueue::Unit {
    std::function<void()> work;
    std::promise<void> done;
};

namespace {

std::mutex installedMutex;
std::shared_ptr<HandOffQueue> installedQueue;

ProgramEnding loopEnded() { return ProgramEnding(QStringLiteral("The user interface loop has ended")); }

}  // namespace

HandOffQueue::HandOffQueue() = default;

HandOffQueue::~HandOffQueue() { close(); }

void HandOffQueue::install(std::shared_ptr<HandOffQueue> queue) {
    std::lock_guard lock(installedMutex);
    installedQueue = std::move(queue);
}

std::shared_ptr<HandOffQueue> HandOffQueue::installed() {
    std::lock_guard lock(installedMutex);
    if (!installedQueue) {
        throw Error(QStringLiteral("No user interface thread to hand off to"));
    }
    return installedQueue;
}

void HandOffQueue::run(std::function<void()> work) {
    if (QThread::currentThread() == thread()) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                throw loopEnded();
            }
        }
        // The lock is released by now, so work may itself hand off or close the queue without
        // deadlock.
        work();
        return;
    }
    auto unit = std::make_shared<Unit>();
    unit->work = std::move(work);
    std::future<void> done = unit->done.get_future();
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            throw loopEnded();
        }
        pending_.push_back(unit);
        // One queued call per unit; each takes the oldest unit, so the order holds
        // even when a unit's message box runs a nested loop.
        QMetaObject::invokeMethod(this, &HandOffQueue::runNext, Qt::QueuedConnection);
    }
    // The future keeps its result state by itself, so the worker can drop its share of the unit
    // before it blocks.
    unit.reset();
    done.get();
}

void HandOffQueue::runNext() {
    std::shared_ptr<Unit> unit;
    {
        std::lock_guard lock(mutex_);
        // Calls posted before close() can still arrive after it, when their units have already
        // been refused.
        if (closed_ || pending_.empty()) {
            return;
        }
        unit = std::move(pending_.front());
        pending_.pop_front();
    }
    try {
        unit->work();
        unit->done.set_value();
    } catch (...) {
        unit->done.set_exception(std::current_exception());
    }
}

std::size_t HandOffQueue::pendingCount() {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void HandOffQueue::close() {
    std::deque<std::shared_ptr<Unit>> refused;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        refused.swap(pending_);
    }
    // A unit that runNext() has already taken is not among these and settles its own promise.
    for (auto& unit : refused) {
        unit->done.set_exception(std::make_exception_ptr(loopEnded()));
    }
}

}  // namespace daypaper::threads
