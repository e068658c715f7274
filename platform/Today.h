#pragma once

#include <QDate>

#include <optional>

namespace daypaper::platform {

// Today's date on the local clock, as every part of the program that dates something
// reads it (a row, keep-days, the date label).
QDate today();

// Pins today to day (nothing: the clock again), so that a test and the program it runs
// agree on the date even when the run crosses midnight. Only the tests and the program
// built for them call it.
void setTodayForTests(std::optional<QDate> day);

}  // namespace daypaper::platform
