/*
 * Turns caught exceptions and errno into QString text for messages, taking the stored QString
 * where the exception is the program's own.
 */
#include "platform/Error.h"

#include <cerrno>
#include <cstring>

namespace daypaper {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

QString systemErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString errorText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Error*>(&e)) {
        return own->message();
    }
    return QString::fromUtf8(e.what());
}

QString currentErrorReason() {
    try {
        // Rethrows the exception being handled to learn its type; with none being handled, this
        // ends the program.
        throw;
    } catch (const std::exception& error) {
        return errorText(error);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace daypaper
