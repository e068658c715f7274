#pragma once

#include <QDate>

namespace daypaper::test {

// The day the test program started on: the tests date what they check by it, and pin
// the program's today to it (in process, and through DAYPAPER_TEST_TODAY for the
// program they start), so that a run crossing midnight still agrees with itself.
inline QDate testToday() {
    static const QDate day = QDate::currentDate();
    return day;
}

}  // namespace daypaper::test
