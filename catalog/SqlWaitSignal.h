#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace daypaper::catalog {

// The SQL wait: reports a wait from the start of a statement until
// 50 ms have passed since the last statement finished, so that statements in quick
// succession make one unbroken wait. The user interface shows the wait pointer for
// it. Used on the user interface thread only.
class SqlWaitSignal : public QObject {
    Q_OBJECT
public:
    explicit SqlWaitSignal(QObject* parent = nullptr);
    ~SqlWaitSignal() override;

    void statementStarted();
    void statementFinished();
    bool isWaiting() const { return waiting_; }

    // Marks one statement's run; exception-safe.
    class Scope {
    public:
        explicit Scope(SqlWaitSignal* wait) : wait_(wait) {
            if (wait_) wait_->statementStarted();
        }
        ~Scope() {
            if (wait_) wait_->statementFinished();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SqlWaitSignal* wait_;
    };

Q_SIGNALS:
    void waitingChanged(bool waiting);

private:
    void check();
    void end();

    QTimer timer_;
    QElapsedTimer sinceLastStatement_;
    int running_ = 0;
    bool waiting_ = false;
};

}  // namespace daypaper::catalog
