/*
 * Keeps the size chosen for the run behind a lock, and turns a setting into that size and a size
 * into an address.
 */
#include "harvest/PictureSize.h"

#include <mutex>

namespace daypaper::harvest {

namespace {

std::mutex sizeLock;
QString chosenSize;

}  // namespace

void setPictureSize(const QString& size) {
    const std::lock_guard lock(sizeLock);
    chosenSize = size;
}

QString pictureSize() {
    const std::lock_guard lock(sizeLock);
    return chosenSize;
}

QString chosenPictureSize(const QString& setting, int widestScreen) {
    if (setting == QLatin1String("screen")) {
        // Exactly 1920 still gives the empty size; 2560 gives "UHD".
        return widestScreen > 1920 ? QStringLiteral("UHD") : QString();
    }
    return setting == QLatin1String("archive") ? QString() : setting;
}

// size must not be empty: base "a" would become "a_.jpg".
QString sizedPictureAddress(const QString& urlBase, const QString& size) {
    return urlBase + u'_' + size + QStringLiteral(".jpg");
}

}  // namespace daypaper::harvest
