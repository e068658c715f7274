#pragma once

#include <QString>

namespace daypaper::platform {

// One desktop notification. Summary and body are plain text; the body is escaped for
// a service that reads markup, so that outside text stays text.
struct Notification {
    QString summary;
    QString body;
    QString picturePath;  // shown as the notification's image; may be empty
};

// Whether notifications are sent at all ([notifications] show= in daypaper.conf); on
// unless turned off. Set at start-up.
void setNotificationsShown(bool shown);

// Sends notification to the desktop's notification service on the session bus and
// waits for its answer, at most a few seconds. Without a session bus or a service,
// or when turned off, nothing is shown and nothing fails: a debug line says why.
void showNotification(const Notification& notification);

}  // namespace daypaper::platform
