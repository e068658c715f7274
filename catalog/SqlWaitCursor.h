#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace daypaper::catalog {

// The SQL-wait pointer (fdgxwtcrsr1): shown while a statement runs and kept up until
// 50 ms have passed since the last statement finished, so that statements in quick
// succession show one unbroken wait. Used on the user interface thread only.
class SqlWaitCursor : public QObject {
    Q_OBJECT
public:
    explicit SqlWaitCursor(QObject* parent = nullptr);
    ~SqlWaitCursor() override;

    void statementStarted();
    void statementFinished();
    bool isShowing() const { return showing_; }

    // Marks one statement's run; exception-safe.
    class Scope {
    public:
        explicit Scope(SqlWaitCursor* cursor) : cursor_(cursor) {
            if (cursor_) cursor_->statementStarted();
        }
        ~Scope() {
            if (cursor_) cursor_->statementFinished();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SqlWaitCursor* cursor_;
    };

private:
    void check();
    void hide();

    QTimer timer_;
    QElapsedTimer sinceLastStatement_;
    int running_ = 0;
    bool showing_ = false;
};

}  // namespace daypaper::catalog
