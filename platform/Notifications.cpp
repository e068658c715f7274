/*
 * Sends a desktop notification over D-Bus in two blocking calls: GetCapabilities tells whether the
 * service reads markup, then Notify carries the body escaped or plain to match. A missing bus or a
 * failed call ends the attempt with a debug line. The on/off switch is atomic and is checked
 * before the bus is touched.
 */
#include "platform/Notifications.h"

#include "platform/LogText.h"
#include "platform/RunDeadline.h"
#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <atomic>

namespace daypaper::platform {

namespace {

// The category starts at info level, so the debug lines from notShown() appear only when logging
// rules turn them on.
Q_LOGGING_CATEGORY(lcNotifications, "daypaper.notifications", QtInfoMsg)

std::atomic<bool> notificationsShown{true};

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kAnswerWaitMs = 3000;

// An error or a time-out comes back as a message too, so callers must check that its type is
// ReplyMessage before using the arguments.
QDBusMessage call(QDBusConnection& bus, const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    message.setArguments(arguments);
    // At least a moment: a time-out of none is the bus's own default.
    const auto wait =
        std::max(withinRun(std::chrono::milliseconds(kAnswerWaitMs)), std::chrono::milliseconds(1));
    return bus.call(message, QDBus::Block, int(wait.count()));
}

void notShown(const QString& reason) {
    qCDebug(lcNotifications).noquote() << "notification not shown:" << logText(reason);
}

}  // namespace

void setNotificationsShown(bool shown) { notificationsShown = shown; }

void showNotification(const Notification& notification) {
    if (!notificationsShown) {
        return;
    }
    if (!sessionBusExpected()) {
        notShown(QStringLiteral("no session bus"));
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        notShown(QStringLiteral("no session bus: ") + bus.lastError().message());
        return;
    }
    const QDBusMessage capabilities = call(bus, QStringLiteral("GetCapabilities"));
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        notShown(capabilities.errorMessage());
        return;
    }
    // A reply without a usable list gives an empty one, which counts as no markup: the body is
    // then sent as it is.
    const bool readsMarkup =
        capabilities.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("daypaper")}};
    if (!notification.picturePath.isEmpty()) {
        hints.insert(
            QStringLiteral("image-path"),
            QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(notification.picturePath).absoluteFilePath()))
                .toString());
    }
    // The 0 means that no earlier notification is replaced and must stay unsigned to match
    // Notify's signature; -1 leaves the display time to the service.
    const QDBusMessage answer =
        call(bus, QStringLiteral("Notify"),
             {QStringLiteral("daypaper"), 0U, QStringLiteral("daypaper"), notification.summary,
              readsMarkup ? notification.body.toHtmlEscaped() : notification.body, QStringList(), hints, -1});
    if (answer.type() != QDBusMessage::ReplyMessage) {
        notShown(answer.errorMessage());
    }
}

}  // namespace daypaper::platform
