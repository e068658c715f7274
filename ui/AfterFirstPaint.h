#pragma once

#include <QWidget>

#include <chrono>
#include <functional>

namespace daypaper::ui {

// Runs job once window's first paint has ended (drawn and flushed), or after latest
// when it is not painted by then (a window the desktop keeps hidden): work the first
// paint does not need waits for it, yet is never left undone. Runs once, on the user
// interface thread; not at all when window goes first.
void afterFirstPaint(QWidget* window, std::chrono::milliseconds latest, std::function<void()> job);

}  // namespace daypaper::ui
