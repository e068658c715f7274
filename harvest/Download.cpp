#include "harvest/Download.h"

#include "harvest/CatchUp.h"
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
#include "platform/Folders.h"
#include "platform/LogText.h"
#include "platform/Notifications.h"
#include "platform/UserFiles.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <mutex>
#include <optional>
#include <utility>

namespace daypaper::harvest {

using Label = HarvestHost::Label;

namespace {

struct StoredPicture {
    QString path;
    QString imageUrl;    // the address it was stored from
    bool shown = false;  // whether the desktop shows it
};

// Enough of a stored file to tell whether it holds a picture.
constexpr qint64 kSignatureBytes = 64;

// The entry's picture when a run before this one stored it whole but could not
// catalogue it (another daypaper held the catalog): its path, and the entry then names
// the address it was stored from. Only its own download name counts: an earlier form
// of the name may hold another picture.
std::optional<QString> storedBefore(const QString& folder, DayEntry& entry) {
    for (QString* url : {&entry.imageUrl, &entry.archiveUrl}) {
        if (url->isEmpty()) {
            continue;
        }
        const QString path = folder + downloadName(lastSegment(*url));
        QFile file;
        try {
            platform::openRegularFile(path, file);
        } catch (const Error&) {
            continue;  // not stored, or nothing a picture is read from
        }
        if (holdsPicture(file.read(kSignatureBytes))) {
            entry.imageUrl = *url;
            return path;
        }
    }
    return std::nullopt;
}

// Fetches url into folder, written to the disk as it arrives; returns its path. The
// name a failure is shown with is in fileName: the download name when a write failed,
// else the address's last segment.
QString fetchInto(HttpClient& http, const QString& url, const QString& folder, QString& fileName) {
    const QString segment = lastSegment(url);
    const QString name = downloadName(segment);
    fileName = name;
    platform::WholeFileWriter file(folder + name);
    fileName = segment;
    QByteArray contentType;
    try {
        contentType = http.get(url, file.device());
    } catch (...) {
        if (file.failed()) {
            fileName = name;
        }
        throw;
    }
    // An empty body, or an error page served with 200 (whatever its Content-Type), is
    // not the day's picture: storing it would mark the day as done for good.
    if (!holdsPicture(file.head(kSignatureBytes))) {
        throw Error(QStringLiteral("The reply holds no picture (%1)").arg(QString::fromLatin1(contentType)));
    }
    fileName = name;
    file.replace();
    qCInfo(lcDownload).noquote() << "picture stored:" << platform::logText(folder + name);
    return folder + name;
}

// Fetches the entry's picture and stores it in folder; returns its path. A size the
// service does not offer for this picture gives way to the archive's own address,
// which the entry then holds.
QString fetchAndStore(HttpClient& http, DayEntry& entry, const QString& folder, QString& fileName) {
    try {
        return fetchInto(http, entry.imageUrl, folder, fileName);
    } catch (const HttpError&) {
        if (entry.archiveUrl.isEmpty()) {
            throw;
        }
        qCWarning(lcDownload).noquote()
            << "picture size not offered:" << platform::logText(entry.imageUrl) + u':'
            << platform::logText(currentErrorReason()) + u';' << "using"
            << platform::logText(entry.archiveUrl);
        entry.imageUrl = std::exchange(entry.archiveUrl, {});
        return fetchInto(http, entry.imageUrl, folder, fileName);
    }
}

// The steps of one download: fetches the entry's address and stores it under the
// download name made from the address's last segment (unless an earlier run stored it
// whole), makes it the wallpaper and catalogues it. Reports its own failure in a
// message box, the memo and a notification, then raises it again; a catalog held by
// another daypaper, or the end of the program, is said as what it is instead; failure
// tells which it was.
StoredPicture downloadAndStore(HttpClient& http, HarvestHost& host, DayEntry entry, FailureKind& failure) {
    // The name the box shows: the address's last segment until the download name is made.
    QString fileName;
    try {
        const QString path = storeDayPicture(http, entry, fileName);
        const bool shown = setWallpaper(path);
        host.setLabel(Label::File, {"", fileName});
        host.saveCatalogEntry(entry);
        qCInfo(lcDownload).noquote() << "catalogued:" << platform::logText(entry.imageUrl);
        // The picture the desktop still shows stays when it did not take the new one.
        if (shown) {
            removeOldPictures(host, path);
        }
        return {path, entry.imageUrl, shown};
    } catch (...) {
        const QString& url = entry.imageUrl;
        failure = reportCurrentFailure(lcDownload(), "download failed:", kDownloadFailed, url);
        if (failure == FailureKind::Other) {
            if (fileName.isNull()) {
                fileName = lastSegment(url);
            }
            host.showMessage({QT_TRANSLATE_NOOP("daypaper", "下载出错1 文件名："), fileName});
            host.showExplainText(url);
        }
        throw;
    }
}

// Whether the picture at url is announced now: once in a run, however many downloads
// of it end.
bool firstAnnouncement(const QString& url) {
    static std::mutex lock;
    static QSet<QString> announced;
    const std::lock_guard guard(lock);
    if (announced.contains(url)) {
        return false;
    }
    announced.insert(url);
    return true;
}

}  // namespace

QString storeDayPicture(HttpClient& http, DayEntry& entry, QString& fileName) {
    const QString folder = imageFolder();
    platform::makeFolder(folder);
    if (const auto stored = storedBefore(folder, entry)) {
        fileName = QFileInfo(*stored).fileName();
        qCInfo(lcDownload).noquote() << "picture stored by an earlier run, not fetched again:"
                                     << platform::logText(*stored);
        return *stored;
    }
    return fetchAndStore(http, entry, folder, fileName);
}

DownloadOutcome downloadPicture(HttpClient& http, HarvestHost& host, const DayEntry& entry) {
    StoredPicture stored;
    FailureKind failure = FailureKind::Other;
    try {
        stored = downloadAndStore(http, host, entry, failure);
    } catch (...) {
        switch (failure) {
        case FailureKind::ProgramEnding:
            break;  // nothing failed, and the window is going
        case FailureKind::CatalogInUse:
            host.setLabel(Label::Status, {kCatalogInUse});
            break;
        case FailureKind::Other:
            host.setLabel(Label::Status, {QT_TRANSLATE_NOOP("daypaper", "下载失败")});
            break;
        }
        return DownloadOutcome::Failed;
    }
    host.setLabel(Label::Status, {QT_TRANSLATE_NOOP("daypaper", "下载成功")});
    if (stored.shown && firstAnnouncement(stored.imageUrl)) {
        platform::showNotification(newPictureNotification(entry.caption, stored.path));
    }
    // Today's picture comes first; the earlier days follow it.
    const bool earlierMissing = earlierDaysMissing(http, host, entry);
    if (!stored.shown) {
        return DownloadOutcome::NotOnTheDesktop;
    }
    return earlierMissing ? DownloadOutcome::EarlierDayMissing : DownloadOutcome::Done;
}

}  // namespace daypaper::harvest
