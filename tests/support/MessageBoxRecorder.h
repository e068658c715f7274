#pragma once

#include "platform/ProgramFile.h"
#include "ui/MessageBoxes.h"

#include <functional>
#include <utility>
#include <vector>

namespace daypaper::test {

// Answers every message box with answer and keeps what was asked; real boxes return
// when it goes out of scope.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        ui::setMessageBoxAnswerer([this, answer](const ui::MessageBoxRequest& request) {
            boxes.push_back(request);
            return answer;
        });
    }
    ~MessageBoxRecorder() { ui::setMessageBoxAnswerer(nullptr); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<ui::MessageBoxRequest> boxes;
};

// Answers every message box as answerer does, for one test; real boxes return when it
// goes out of scope, even when the test fails.
class MessageBoxAnswererGuard {
public:
    explicit MessageBoxAnswererGuard(
        std::function<QMessageBox::StandardButton(const ui::MessageBoxRequest&)> answerer) {
        ui::setMessageBoxAnswerer(std::move(answerer));
    }
    ~MessageBoxAnswererGuard() { ui::setMessageBoxAnswerer(nullptr); }
    MessageBoxAnswererGuard(const MessageBoxAnswererGuard&) = delete;
    MessageBoxAnswererGuard& operator=(const MessageBoxAnswererGuard&) = delete;
};

// The title every message box of the running (test) program carries.
inline QString programTitle() { return platform::applicationTitle(platform::programFilePath()); }

}  // namespace daypaper::test
