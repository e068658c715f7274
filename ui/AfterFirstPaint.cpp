#include "ui/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>

#include <utility>

namespace daypaper::ui {

namespace {

// Watches its window for the first paint; gone with the job's run or the window.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* window, std::chrono::milliseconds latest, std::function<void()> job)
        : QObject(window), job_(std::move(job)) {
        window->installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Queued: the window's children are painted and the whole flushed first.
            QMetaObject::invokeMethod(
                this, [this] { run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run() {
        if (!job_) {
            return;
        }
        parent()->removeEventFilter(this);
        const std::function<void()> job = std::exchange(job_, {});
        deleteLater();
        job();
    }

    std::function<void()> job_;
};

}  // namespace

void afterFirstPaint(QWidget* window, std::chrono::milliseconds latest, std::function<void()> job) {
    new FirstPaintWatch(window, latest, std::move(job));
}

}  // namespace daypaper::ui
