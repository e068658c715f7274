/*
 * Keeps one refused picture in a small JSON file in the state folder, so that a later run can try
 * it again. setWallpaper writes the mark through rememberUnshown when the desktop refuses a
 * picture and removes it through forgetUnshown when one is applied. showUnshownDayPicture reads
 * the mark and goes back through setWallpaper, which settles whether it stays. The file is read,
 * written and removed under markLock, which is not recursive, so it must not be held across a call
 * to setWallpaper.
 */
#include "harvest/UnshownPicture.h"

#include "harvest/DayNotifications.h"
#include "harvest/Log.h"
#include "harvest/Wallpaper.h"
#include "platform/ConfigFolder.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/LogText.h"
#include "platform/UserFiles.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace daypaper::harvest {

namespace {

std::mutex markLock;

QString markFile() { return platform::stateFolder() + QStringLiteral("/unshown-picture.json"); }

// The mark is a path and a word or two.
constexpr qint64 kMaxMarkBytes = 64 * 1024;

// The caller holds markLock. Text that is not a JSON object parses to an empty one, so a damaged
// mark ends at the empty picture below and counts as none.
std::optional<UnshownPicture> readMark() {
    const std::optional<QByteArray> bytes = platform::readUsableUserFile(markFile(), kMaxMarkBytes);
    if (!bytes) {
        return std::nullopt;
    }
    const QJsonObject mark = QJsonDocument::fromJson(*bytes).object();
    const QString picture = mark.value(QLatin1String("picture")).toString();
    if (picture.isEmpty()) {
        return std::nullopt;
    }
    const QJsonValue showed = mark.value(QLatin1String("desktopShowed"));
    return UnshownPicture{picture, showed.isString() ? std::optional(showed.toString()) : std::nullopt};
}

// Links are not resolved: two links to one file count as different pictures.
bool samePicture(const QString& one, const QString& other) {
    return QFileInfo(one).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
}

}  // namespace

void rememberUnshown(const QString& picture, const std::optional<QString>& desktopShowed) {
    const std::lock_guard lock(markLock);
    // Another picture falls through and replaces the mark, since the file holds only one.
    if (const auto marked = readMark(); marked && samePicture(marked->picture, picture)) {
        return;
    }
    QJsonObject mark{{QStringLiteral("picture"), picture}};
    if (desktopShowed) {
        mark.insert(QStringLiteral("desktopShowed"), *desktopShowed);
    }
    try {
        platform::makeFolder(platform::stateFolder());
        platform::writeWholeFile(markFile(), QJsonDocument(mark).toJson(QJsonDocument::Compact));
    } catch (...) {
        qCWarning(lcWallpaper).noquote()
            << "a later run cannot know the picture is not shown:" << platform::logText(currentErrorReason());
    }
}

std::optional<UnshownPicture> unshownPicture() {
    const std::lock_guard lock(markLock);
    return readMark();
}

void forgetUnshown() {
    const std::lock_guard lock(markLock);
    QFile file(markFile());
    if (file.exists() && !file.remove()) {
        qCWarning(lcWallpaper).noquote()
            << "mark of a picture not shown not removed:" << platform::logText(file.fileName()) + u':'
            << platform::logText(file.errorString());
    }
}

bool showUnshownDayPicture(const QString& storedFile, const QString& caption) {
    const std::optional<UnshownPicture> unshown = unshownPicture();
    if (!unshown || !samePicture(unshown->picture, storedFile)) {
        return true;
    }
    const std::optional<QString> shows = platform::shownWallpaper();
    // With "/a.jpg" remembered and "/b.jpg" shown now, the user's change stands. If "/a.jpg" still
    // shows, or either side is unknown, the picture is tried again.
    if (unshown->desktopShowed && shows && *shows != *unshown->desktopShowed &&
        !samePicture(*shows, storedFile)) {
        qCInfo(lcWallpaper).noquote()
            << "the day's picture was not shown, but the wallpaper was changed since:"
            << platform::logText(*shows) + u';' << "left as it is";
        forgetUnshown();
        return true;
    }
    qCInfo(lcWallpaper).noquote() << "the day's picture is catalogued but an earlier run could not show it:"
                                  << platform::logText(storedFile);
    // On another refusal setWallpaper calls rememberUnshown, which finds this picture marked and
    // keeps the first desktopShowed.
    if (!setWallpaper(storedFile)) {
        return false;
    }
    platform::showNotification(newPictureNotification(caption, storedFile));
    return true;
}

}  // namespace daypaper::harvest
