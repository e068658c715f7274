#include "harvest/OldPictures.h"

#include "harvest/FileNaming.h"
#include "harvest/HarvestHost.h"
#include "harvest/ImageFolder.h"
#include "harvest/Log.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/Registry.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace daypaper::harvest {

namespace {

std::atomic<int> keptDays{0};  // 0: all

QString currentWallpaper() {
    const auto key = platform::RegistryKey::openCurrentUser(QStringLiteral("Control Panel\\Desktop"));
    return key ? key->readString(QStringLiteral("Wallpaper")).value_or(QString()) : QString();
}

}  // namespace

void setKeepDays(std::optional<int> days) { keptDays = days.value_or(0); }

void removeOldPictures(HarvestHost& host, const QString& keptPath) {
    const int days = keptDays;
    if (days <= 0) {
        return;
    }
    try {
        const QStringList spared{QFileInfo(keptPath).absoluteFilePath(),
                                 QFileInfo(currentWallpaper()).absoluteFilePath()};
        const QString folder = imageFolder();
        for (const QString& address : host.addressesCataloguedBefore(QDate::currentDate().addDays(-days))) {
            const QString name = storedPictureName(lastSegment(address));
            const QString path = folder + name;
            if (name.isEmpty() || spared.contains(QFileInfo(path).absoluteFilePath()) ||
                !QFileInfo(path).isFile()) {
                continue;
            }
            if (QFile::remove(path)) {
                qCInfo(lcDownload).noquote() << "old picture removed:" << platform::logText(path);
            } else {
                qCWarning(lcDownload).noquote() << "old picture not removed:" << platform::logText(path);
            }
        }
    } catch (...) {
        qCWarning(lcDownload).noquote()
            << "old pictures not removed:" << platform::logText(currentErrorReason());
    }
}

}  // namespace daypaper::harvest
