#pragma once

#include <QString>

#include <stdexcept>

namespace daypaper {

// The one error type the program raises itself. The message is kept as QString so
// Chinese texts and engine messages survive untouched; what() carries it as UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Raised to a worker whose work can no longer be carried out because the program is
// ending (the user closed the window): no failure of the work itself.
class ProgramEnding : public Error {
public:
    using Error::Error;
};

// The system's text for the last failed call (errno).
QString systemErrorText();

// Text of any caught exception, for error boxes.
QString errorText(const std::exception& e);

// Text of the exception being handled, whatever its type; call it in a catch block.
QString currentErrorReason();

}  // namespace daypaper
