#pragma once

#include <QString>

#include <functional>

namespace daypaper::ui {

// The error box text: a full stop is appended when the last character's code is
// greater than that of the full stop (after a letter, digit, colon, ...), not after
// a full stop, blank, exclamation mark or comma.
QString errorBoxText(const QString& text);

// Shows text in the error box: OK button, titled with the application title.
void showErrorBox(const QString& text);

// Runs a user interface handler; an error that escapes it is shown in the error box
// and the program goes on. No exception leaves this function.
void guarded(const std::function<void()>& handler) noexcept;

}  // namespace daypaper::ui
