// The hand-off: order, waiting, results, errors, nested message loops, and refusal
// once the loop has ended.
#include "platform/Error.h"
#include "tests/support/EventLoop.h"
#include "threads/HandOff.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

using daypaper::Error;
using daypaper::test::spinUntil;
using daypaper::test::waitFor;
using daypaper::threads::handOff;
using daypaper::threads::HandOffQueue;

namespace {

class HandOff : public ::testing::Test {
protected:
    void SetUp() override { HandOffQueue::install(queue); }
    void TearDown() override {
        queue->close();
        for (auto& t : threads)
            t.join();
    }

    template <class F>
    void worker(F&& job) {
        threads.emplace_back(std::forward<F>(job));
    }

    std::shared_ptr<HandOffQueue> queue = std::make_shared<HandOffQueue>();
    std::vector<std::thread> threads;
};

}  // namespace

TEST_F(HandOff, UnitsQueuedBeforeTheLoopRunInOrderOnTheUiThreadOnceItRuns) {
    std::vector<int> order;
    std::vector<QThread*> ranOn;
    std::atomic<int> finished = 0;
    for (int i = 0; i < 3; ++i) {
        worker([&, i] {
            handOff([&, i] {
                order.push_back(i);
                ranOn.push_back(QThread::currentThread());
            });
            ++finished;
        });
        // No events are handled here, so the units wait in the queue.
        ASSERT_TRUE(spinUntil([&] { return queue->pendingCount() == std::size_t(i) + 1; }));
    }
    EXPECT_EQ(finished, 0) << "workers wait for their units";
    ASSERT_TRUE(waitFor([&] { return finished == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (QThread* t : ranOn)
        EXPECT_EQ(t, QThread::currentThread());
}

TEST_F(HandOff, ResultAndErrorComeBackToTheWorker) {
    std::atomic<int> result = 0;
    std::atomic<bool> done = false;
    QString error;
    worker([&] {
        result = handOff([] { return 42; });
        try {
            handOff([] { throw Error(QStringLiteral("单元失败")); });
        } catch (const Error& e) {
            error = e.message();
        }
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(error, QStringLiteral("单元失败"));
}

TEST_F(HandOff, UnitWithANestedLoopLetsLaterUnitsRun) {
    // A unit that shows a message box spins a nested loop until the user answers;
    // here the "answer" is the second unit having run. The second unit is handed off
    // only once the first one is under way.
    std::atomic<bool> firstRunning = false;
    std::atomic<bool> secondRan = false;
    std::atomic<bool> secondRanInsideFirst = false;
    std::atomic<int> finished = 0;
    worker([&] {
        handOff([&] {
            firstRunning = true;
            waitFor([&] { return secondRan.load(); });
            secondRanInsideFirst = secondRan.load();
        });
        ++finished;
    });
    worker([&] {
        if (!spinUntil([&] { return firstRunning.load(); })) {
            return;  // the first unit never ran: the test fails on the count below
        }
        handOff([&] { secondRan = true; });
        ++finished;
    });
    ASSERT_TRUE(waitFor([&] { return finished == 2; }, 30000));
    EXPECT_TRUE(secondRanInsideFirst);
}

TEST_F(HandOff, AfterTheLoopHasEndedNoUnitRuns) {
    std::atomic<bool> ran = false;
    std::atomic<int> refused = 0;
    worker([&] {
        try {
            handOff([&] { ran = true; });
        } catch (const Error&) {
            ++refused;
        }
        try {
            handOff([&] { ran = true; });
        } catch (const Error&) {
            ++refused;
        }
    });
    ASSERT_TRUE(spinUntil([&] { return queue->pendingCount() == 1; }));
    queue->close();
    ASSERT_TRUE(waitFor([&] { return refused == 2; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_THROW(handOff([] {}), Error) << "on the user interface thread too";
}

TEST_F(HandOff, OnTheUiThreadTheUnitRunsAtOnce) {
    bool ran = false;
    handOff([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(queue->pendingCount(), 0u);
}
