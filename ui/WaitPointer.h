#pragma once

#include <QObject>

namespace daypaper::catalog {
class SqlWaitSignal;
}

namespace daypaper::ui {

// Shows the wait pointer over every window of the program while the catalog reports
// an SQL wait. Destroyed during a wait, it puts the pointer back.
class WaitPointer : public QObject {
    Q_OBJECT
public:
    WaitPointer(catalog::SqlWaitSignal& wait, QObject* parent);
    ~WaitPointer() override;

private:
    void show(bool waiting);

    bool showing_ = false;
};

}  // namespace daypaper::ui
