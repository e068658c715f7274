#include "harvest/OldPictures.h"

#include "harvest/FileNaming.h"
#include "harvest/HarvestHost.h"
#include "harvest/ImageFolder.h"
#include "harvest/Log.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/Registry.h"
#include "platform/Today.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <mutex>

namespace daypaper::harvest {

namespace {

std::atomic<int> keptDays{0};  // 0: all

// The claimed pictures, by absolute path; the lock also makes each removal's last
// look and its unlink one step against a claim.
std::mutex claimLock;
QSet<QString>& claimedPictures() {
    static QSet<QString> claimed;
    return claimed;
}

QString currentWallpaper() {
    const auto key = platform::RegistryKey::openCurrentUser(QStringLiteral("Control Panel\\Desktop"));
    return key ? key->readString(QStringLiteral("Wallpaper")).value_or(QString()) : QString();
}

// A row's date as the program writes it (yyyy-mm-dd); anything else is no date.
QDate rowDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return form.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

// The stored names only old rows name: a name any kept row names, or a row whose
// date cannot be read, stays. A row stored under an earlier form of its name names
// the file it has.
QSet<QString> oldNames(HarvestHost& host, const QString& folder, const QDate& firstKeptDay) {
    QSet<QString> old;
    QSet<QString> kept;
    for (const catalog::CataloguedPicture& row : host.cataloguedPictures()) {
        const QString segment = lastSegment(row.image);
        const QString name = storedPictureName(segment);
        if (name.isEmpty()) {
            continue;
        }
        const QString file = QFileInfo(storedPictureFile(folder, segment)).fileName();
        const QDate date = rowDate(row.date);
        if (date.isValid() && date < firstKeptDay) {
            old.insert(file);
        } else {
            kept.insert(name);
            kept.insert(file);
        }
    }
    return old - kept;
}

void removeUnclaimed(const QString& path, const QDate& firstKeptDay) {
    const std::lock_guard lock(claimLock);
    const QFileInfo file(path);
    if (claimedPictures().contains(path) || !file.isFile()) {
        return;
    }
    // Stored again (fetched once more after a removal): its row keeps the first day it
    // was catalogued, the file says when it was stored.
    if (file.lastModified().date() >= firstKeptDay) {
        qCInfo(lcDownload).noquote() << "old picture kept, stored again lately:" << platform::logText(path);
        return;
    }
    if (QFile::remove(path)) {
        qCInfo(lcDownload).noquote() << "old picture removed:" << platform::logText(path);
    } else {
        qCWarning(lcDownload).noquote() << "old picture not removed:" << platform::logText(path);
    }
}

}  // namespace

void setKeepDays(std::optional<int> days) { keptDays = days.value_or(0); }

bool olderThanKept(const QDate& day) {
    const int days = keptDays;
    return days > 0 && day < platform::today().addDays(-days);
}

void removeOldPictures(HarvestHost& host, const QString& keptPath) {
    const int days = keptDays;
    if (days <= 0) {
        return;
    }
    try {
        const QStringList spared{QFileInfo(keptPath).absoluteFilePath(),
                                 QFileInfo(currentWallpaper()).absoluteFilePath()};
        const QString folder = imageFolder();
        const QDate firstKeptDay = platform::today().addDays(-days);
        for (const QString& name : oldNames(host, folder, firstKeptDay)) {
            const QString path = QFileInfo(folder + name).absoluteFilePath();
            if (!spared.contains(path)) {
                removeUnclaimed(path, firstKeptDay);
            }
        }
    } catch (...) {
        qCWarning(lcDownload).noquote()
            << "old pictures not removed:" << platform::logText(currentErrorReason());
    }
}

bool claimStoredPicture(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::lock_guard lock(claimLock);
    if (!QFileInfo(absolute).isFile()) {
        return false;
    }
    claimedPictures().insert(absolute);
    return true;
}

}  // namespace daypaper::harvest
