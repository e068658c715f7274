/*
 * Builds the desktop notifications for a new picture and for failures, and reports a caught
 * exception to both the log and the desktop. reportCurrentFailure() sorts the exception into a
 * kind its caller can act on, and reportFailure() does the two reports with the same address and
 * reason.
 */
#include "harvest/DayNotifications.h"

#include "catalog/CatalogInUse.h"
#include "platform/Error.h"
#include "platform/LogText.h"

#include <QCoreApplication>

namespace daypaper::harvest {

platform::Notification newPictureNotification(const QString& caption, const QString& picturePath) {
    const QString shown = platform::logText(caption);
    // The last "(©" is taken, so an earlier one stays in the summary. "Lake at dawn (© Agency)"
    // has it at 13 of 23 characters: the summary is "Lake at dawn" and the body, 8 characters from
    // 14, is "© Agency".
    const qsizetype copyright = shown.lastIndexOf(QStringLiteral("(©"));
    if (copyright < 0 || !shown.endsWith(u')')) {
        return {.summary = shown, .body = {}, .picturePath = picturePath};
    }
    return {.summary = shown.left(copyright).trimmed(),
            .body = shown.mid(copyright + 1, shown.size() - copyright - 2).trimmed(),
            .picturePath = picturePath};
}

platform::Notification failureNotification(const char* what, const QString& reason) {
    return {.summary = QCoreApplication::translate("daypaper", what),
            .body = platform::logText(reason),
            .picturePath = {}};
}

void reportFailure(const QLoggingCategory& category, const char* logWhat, const char* shownWhat,
                   const QString& address, const QString& reason) {
    qCWarning(category).noquote() << logWhat << platform::logText(address) + u':'
                                  << platform::logText(reason);
    platform::showNotification(failureNotification(shownWhat, address + QStringLiteral(": ") + reason));
}

// Call it only from within a catch block: it rethrows the exception being handled to find its
// type, and with none active the program would terminate.
FailureKind reportCurrentFailure(const QLoggingCategory& category, const char* logWhat, const char* shownWhat,
                                 const QString& address) {
    try {
        throw;
    } catch (const ProgramEnding&) {
        qCInfo(category).noquote() << "stopped, the program is ending:" << platform::logText(address);
        return FailureKind::ProgramEnding;
    } catch (const catalog::CatalogInUse&) {
        // The lock replaces the caller's wording, in the log and on screen, with its own.
        reportFailure(category, "the catalog is in use by another daypaper:", kCatalogInUse, address,
                      currentErrorReason());
        return FailureKind::CatalogInUse;
    } catch (...) {
        reportFailure(category, logWhat, shownWhat, address, currentErrorReason());
        return FailureKind::Other;
    }
}

}  // namespace daypaper::harvest
