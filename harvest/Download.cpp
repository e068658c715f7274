#include "harvest/Download.h"

#include "harvest/DayEntry.h"
#include "harvest/DayNotifications.h"
#include "harvest/FileNaming.h"
#include "harvest/HarvestHost.h"
#include "harvest/HttpClient.h"
#include "harvest/HttpError.h"
#include "harvest/ImageFolder.h"
#include "harvest/Log.h"
#include "harvest/OldPictures.h"
#include "harvest/PictureSignature.h"
#include "harvest/Wallpaper.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/Notifications.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QDir>

#include <utility>

namespace daypaper::harvest {

using Label = HarvestHost::Label;

namespace {

struct StoredPicture {
    QString path;
    bool shown = false;  // whether the desktop shows it
};

// Fetches the entry's picture into response; returns its Content-Type. A size the
// service does not offer for this picture gives way to the archive's own address,
// which the entry then holds.
QByteArray fetchPicture(HttpClient& http, DayEntry& entry, QBuffer& response) {
    try {
        return http.get(entry.imageUrl, response);
    } catch (const HttpError&) {
        if (entry.archiveUrl.isEmpty()) {
            throw;
        }
        qCWarning(lcDownload).noquote()
            << "picture size not offered:" << platform::logText(entry.imageUrl) + u':'
            << platform::logText(currentErrorReason()) + u';' << "using"
            << platform::logText(entry.archiveUrl);
        entry.imageUrl = std::exchange(entry.archiveUrl, {});
        response.buffer().clear();
        response.seek(0);
        return http.get(entry.imageUrl, response);
    }
}

// The steps of one download: fetches the entry's address and stores it under the
// download name made from the address's last segment. Reports its own failure in a
// message box, the memo and a notification, then raises it again.
StoredPicture downloadAndStore(HttpClient& http, HarvestHost& host, DayEntry entry) {
    const QString folder = imageFolder();
    if (!QFileInfo::exists(folder)) {
        QDir().mkdir(folder);
    }
    // The name the box shows: the address's last segment until the download name is made.
    QString fileName;
    try {
        QBuffer response;
        response.open(QIODevice::ReadWrite);
        const QByteArray contentType = fetchPicture(http, entry, response);
        fileName = lastSegment(entry.imageUrl);
        // An empty body, or an error page served with 200 (whatever its Content-Type), is
        // not the day's picture: storing it would mark the day as done for good.
        if (!holdsPicture(response.buffer())) {
            throw Error(
                QStringLiteral("The reply holds no picture (%1)").arg(QString::fromLatin1(contentType)));
        }
        fileName = downloadName(fileName);
        const QString path = folder + fileName;
        platform::writeWholeFile(path, response.buffer());
        qCInfo(lcDownload).noquote() << "picture stored:" << platform::logText(path);
        const bool shown = setWallpaper(path);
        host.setLabel(Label::File, {"", fileName});
        host.saveCatalogEntry(entry);
        qCInfo(lcDownload).noquote() << "catalogued:" << platform::logText(entry.imageUrl);
        removeOldPictures(host, path);
        return {path, shown};
    } catch (...) {
        const QString& url = entry.imageUrl;
        if (fileName.isNull()) {
            fileName = lastSegment(url);
        }
        reportFailure(lcDownload(), "download failed:", kDownloadFailed, url, currentErrorReason());
        host.showMessage({QT_TRANSLATE_NOOP("daypaper", "下载出错1 文件名："), fileName});
        host.showExplainText(url);
        throw;
    }
}

}  // namespace

DownloadOutcome downloadPicture(HttpClient& http, HarvestHost& host, const DayEntry& entry) {
    StoredPicture stored;
    try {
        stored = downloadAndStore(http, host, entry);
    } catch (...) {
        host.setLabel(Label::Status, {QT_TRANSLATE_NOOP("daypaper", "下载失败")});
        return DownloadOutcome::Failed;
    }
    host.setLabel(Label::Status, {QT_TRANSLATE_NOOP("daypaper", "下载成功")});
    if (!stored.shown) {
        return DownloadOutcome::NotOnTheDesktop;
    }
    platform::showNotification(newPictureNotification(entry.caption, stored.path));
    return DownloadOutcome::Done;
}

}  // namespace daypaper::harvest
