// The worker rule: a detached thread per job, silent end on error, and the error
// raised to the starter when no thread can be made.
#include "platform/Error.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Guards.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/MessageBoxRecorder.h"
#include "threads/Worker.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <system_error>

using daypaper::Error;
using daypaper::test::waitFor;
using daypaper::threads::startWorker;

namespace {

// Set when the job's stack unwinds, whichever way the job ends.
struct Unwound {
    std::atomic<bool>& flag;
    ~Unwound() { flag = true; }
};

}  // namespace

TEST(Worker, RunsTheJobOnItsOwnThreadWithoutTheStarterWaiting) {
    std::atomic<bool> release = false;
    std::atomic<QThread*> ranOn = nullptr;
    std::atomic<bool> finished = false;
    startWorker([&] {
        ranOn = QThread::currentThread();
        while (!release)
            QThread::yieldCurrentThread();
        finished = true;
    });
    ASSERT_TRUE(waitFor([&] { return ranOn.load() != nullptr; }));
    EXPECT_FALSE(finished) << "startWorker returned while the job still runs";
    EXPECT_NE(ranOn.load(), QThread::currentThread());
    release = true;
    EXPECT_TRUE(waitFor([&] { return finished.load(); }));
}

TEST(Worker, AnErrorThatEscapesTheJobEndsItSilentlyButLeavesADebugLine) {
    daypaper::test::MessageBoxRecorder boxes;
    daypaper::test::LogRecorder log;
    const daypaper::test::LoggingRulesGuard rules(QStringLiteral("daypaper.worker.debug=true"));
    std::atomic<bool> unwound = false;
    startWorker([&] {
        Unwound guard{unwound};
        throw Error(QStringLiteral("lost"));
    });
    ASSERT_TRUE(waitFor([&] { return unwound.load(); }));
    std::atomic<bool> next = false;
    startWorker([&] { next = true; });
    EXPECT_TRUE(waitFor([&] { return next.load(); })) << "the program goes on";
    // The worker's end first; only then can no box be said to have come of it.
    EXPECT_TRUE(waitFor([&] {
        return !log.matching("daypaper.worker debug: worker ended by an error: lost").isEmpty();
    })) << log.lines().join(u'\n').toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Worker, ThreadThatCannotBeMadeRaisesToTheStarter) {
    daypaper::test::LauncherGuard failing(
        [](std::function<void()>) { throw std::system_error(EAGAIN, std::generic_category()); });
    try {
        startWorker([] {});
        ADD_FAILURE() << "expected the thread creation error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Thread creation error: " +
                                   QString::fromStdString(std::generic_category().message(EAGAIN)));
    }
}
