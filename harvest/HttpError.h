#pragma once

#include "platform/Error.h"

namespace daypaper::harvest {

// A reply whose status ends the call: its code, its status line (the message) and
// its body decoded as text.
class HttpError : public Error {
public:
    HttpError(int statusCode, const QString& statusLine, QString body)
        : Error(statusLine), statusCode_(statusCode), body_(std::move(body)) {}

    int statusCode() const noexcept { return statusCode_; }
    const QString& statusLine() const noexcept { return message(); }
    const QString& body() const noexcept { return body_; }

private:
    int statusCode_;
    QString body_;
};

}  // namespace daypaper::harvest
