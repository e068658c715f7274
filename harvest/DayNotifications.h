#pragma once

#include "platform/Notifications.h"

#include <QLoggingCategory>
#include <QString>

namespace daypaper::harvest {

// What failed, for failureNotification.
inline constexpr const char* kDownloadFailed = QT_TRANSLATE_NOOP("daypaper", "图片下载失败");
inline constexpr const char* kDesktopNotUpdated = QT_TRANSLATE_NOOP("daypaper", "桌面壁纸未更新");
inline constexpr const char* kCatalogInUse =
    QT_TRANSLATE_NOOP("daypaper", "图片目录正被另一个 daypaper 使用");

// The notification of a new picture stored and made the wallpaper: the caption's
// title as the summary, the copyright it carries at its end ("(© ...)") as the body,
// the picture as its image.
platform::Notification newPictureNotification(const QString& caption, const QString& picturePath);

// Says what failed at address and why: a warning in category, "logWhat address:
// reason" (outside text through logText), and the failure notification of shownWhat.
void reportFailure(const QLoggingCategory& category, const char* logWhat, const char* shownWhat,
                   const QString& address, const QString& reason);

// What a step's failure was, as reportCurrentFailure told it.
enum class FailureKind {
    ProgramEnding,  // the program is ending: nothing failed
    CatalogInUse,   // another daypaper holds the catalog
    Other,
};

// Says why the step that raised the error being handled failed (call it in a catch
// block): the end of the program as an info line only; a catalog held by another
// daypaper as "the catalog is in use by another daypaper" with its notification;
// anything else as reportFailure does.
FailureKind reportCurrentFailure(const QLoggingCategory& category, const char* logWhat, const char* shownWhat,
                                 const QString& address);

// The notification of a failure: what failed (one of the program's own texts, marked
// with QT_TRANSLATE_NOOP("daypaper", ...)) in the user's language, and why, in one line
// as the log has it.
platform::Notification failureNotification(const char* what, const QString& reason);

}  // namespace daypaper::harvest
