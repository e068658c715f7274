// Work put off until a window's first paint: it runs once that paint has ended, at the
// bound when the window is not painted, once only, and not at all for a window gone.
#include "tests/support/EventLoop.h"
#include "ui/AfterFirstPaint.h"

#include <gtest/gtest.h>

#include <QTest>

using daypaper::test::waitFor;
using daypaper::ui::afterFirstPaint;
using namespace std::chrono_literals;

namespace {

// A child that counts its paints: the job comes after the whole window's paint.
class CountedPaints : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(AfterFirstPaint, RunsOnceTheWindowAndItsChildrenArePainted) {
    QWidget window;
    window.resize(200, 100);
    auto* child = new CountedPaints(&window);
    child->setGeometry(10, 10, 50, 50);
    int runs = 0;
    int childPaintsAtRun = -1;
    afterFirstPaint(&window, 60s, [&] {
        ++runs;
        childPaintsAtRun = child->paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "not before the window is shown";

    window.show();
    ASSERT_TRUE(waitFor([&] { return runs > 0; }));
    EXPECT_GE(childPaintsAtRun, 1);
    window.repaint();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1) << "a later paint runs nothing";
}

TEST(AfterFirstPaint, AWindowNotPaintedRunsItAtTheBoundAndOnlyThen) {
    QWidget window;
    int runs = 0;
    afterFirstPaint(&window, 100ms, [&] { ++runs; });
    ASSERT_TRUE(waitFor([&] { return runs > 0; }));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, NothingRunsForAWindowThatHasGone) {
    int runs = 0;
    {
        QWidget window;
        afterFirstPaint(&window, 20ms, [&] { ++runs; });
        window.show();
    }
    QTest::qWait(100);
    EXPECT_EQ(runs, 0);
}
