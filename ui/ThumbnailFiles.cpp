#include "ui/ThumbnailFiles.h"

#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/UserFiles.h"
#include "ui/Log.h"
#include "ui/PictureLoader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace daypaper::ui {

namespace {

const char* const kUriKey = "Thumb::URI";
const char* const kMTimeKey = "Thumb::MTime";

QString cacheFolder(ThumbnailSize size) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails/") +
           (size == ThumbnailSize::Normal ? QStringLiteral("normal") : QStringLiteral("large"));
}

QString fileUri(const QString& picturePath) {
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(picturePath).absoluteFilePath()).toEncoded());
}

QString thumbnailFileOf(const QString& uri, ThumbnailSize size) {
    const QByteArray hash = QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5);
    return cacheFolder(size) + QLatin1Char('/') + QString::fromLatin1(hash.toHex()) + QStringLiteral(".png");
}

// The largest thumbnail read: a large one of 256 x 256 pixels is far smaller.
constexpr qint64 kMaxThumbnailBytes = 4 * 1024 * 1024;

// The cached thumbnail, when it was made from this very file. Its keys are read from
// the image: the reader's own text() splits a key at its first ":". Only a regular
// file at the thumbnail's own name in the cache's private folder counts.
QImage cachedThumbnail(const QString& thumbnailPath, const QString& uri, const QString& mtime) {
    std::optional<QByteArray> bytes;
    try {
        bytes = platform::readUserFile(thumbnailPath, kMaxThumbnailBytes, platform::Folder::Private);
    } catch (const std::exception& error) {
        // None to trust: made again, and not stored where it could not be trusted.
        qCDebug(lcThumbnails).noquote()
            << "cached thumbnail not used:" << platform::logText(QString::fromUtf8(error.what()));
        return {};
    }
    if (!bytes) {
        return {};  // none yet
    }
    QImage cached = QImage::fromData(*bytes, "png");
    if (cached.text(QString::fromLatin1(kUriKey)) != uri ||
        cached.text(QString::fromLatin1(kMTimeKey)) != mtime) {
        return {};
    }
    return cached;
}

// The cache's folders, made as private as the standard asks when missing; whether
// both are private (a folder that is not is left as it is, and not written to).
bool privateCacheFolder(const QString& folder) {
    const QString thumbnails = QFileInfo(folder).path();
    QDir().mkpath(QFileInfo(thumbnails).path());
    for (const QString& level : {thumbnails, folder}) {
        QDir().mkdir(level, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!platform::isPrivateFolder(level)) {
            return false;
        }
    }
    return true;
}

// Written whole under a temporary name in the cache's folder, then renamed over the
// thumbnail's name: a reader never sees half a file, and a link placed at that name
// is replaced, never followed.
bool writeThumbnailFile(const QImage& thumbnail, const QString& thumbnailPath, QString& error) {
    const QString folder = QFileInfo(thumbnailPath).path();
    if (!privateCacheFolder(folder)) {
        error = QStringLiteral("the cache's folder is missing, a link, or not private");
        return false;
    }
    QTemporaryFile file(folder + QStringLiteral("/daypaper-XXXXXX.png"));
    if (!file.open() || !thumbnail.save(&file, "png") || !file.flush()) {
        error = file.errorString();
        return false;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(thumbnailPath).constData()) != 0) {
        error = systemErrorText();
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

void storeThumbnail(QImage thumbnail, const QString& thumbnailPath, const QString& uri, const QString& mtime,
                    const QFileInfo& picture) {
    thumbnail.setText(QString::fromLatin1(kUriKey), uri);
    thumbnail.setText(QString::fromLatin1(kMTimeKey), mtime);
    thumbnail.setText(QStringLiteral("Thumb::Size"), QString::number(picture.size()));
    thumbnail.setText(QStringLiteral("Software"), QStringLiteral("daypaper"));
    QString error;
    if (!writeThumbnailFile(thumbnail, thumbnailPath, error)) {
        // Shown all the same, from memory.
        qCDebug(lcThumbnails).noquote()
            << "thumbnail not stored:" << platform::logText(thumbnailPath) << platform::logText(error);
    }
}

// Metafiles are parsed by libraries that should see only what the user asks to open.
bool metafile(const QFileInfo& picture) {
    const QString kind = picture.suffix().toLower();
    return kind == QLatin1String("wmf") || kind == QLatin1String("emf");
}

}  // namespace

QString thumbnailFilePath(const QString& picturePath, ThumbnailSize size) {
    return thumbnailFileOf(fileUri(picturePath), size);
}

QImage sharedThumbnail(const QString& picturePath, ThumbnailSize size) {
    const QFileInfo picture(picturePath);
    if (!picture.isFile() || metafile(picture)) {
        return {};
    }
    const QString uri = fileUri(picturePath);
    const QString mtime = QString::number(picture.lastModified().toSecsSinceEpoch());
    const QString thumbnailPath = thumbnailFileOf(uri, size);
    if (QImage cached = cachedThumbnail(thumbnailPath, uri, mtime); !cached.isNull()) {
        return cached;
    }
    const int side = int(size);
    QImage thumbnail;
    try {
        thumbnail = loadPicture(picturePath, QSize(side, side), Qt::KeepAspectRatio);
    } catch (const std::exception& error) {
        qCDebug(lcThumbnails).noquote()
            << "no thumbnail:" << platform::logText(QString::fromUtf8(error.what()));
        return {};
    }
    storeThumbnail(thumbnail, thumbnailPath, uri, mtime, picture);
    return thumbnail;
}

QImage shownThumbnail(const QString& picturePath, const QSize& pixels) {
    const ThumbnailSize size = std::max(pixels.width(), pixels.height()) <= int(ThumbnailSize::Normal)
                                   ? ThumbnailSize::Normal
                                   : ThumbnailSize::Large;
    const QImage shared = sharedThumbnail(picturePath, size);
    if (shared.isNull()) {
        return {};
    }
    // Cut to the shown shape around the middle, so that every row's thumbnail is alike.
    const QSize cover = shared.size().scaled(pixels, Qt::KeepAspectRatioByExpanding);
    const QImage scaled = shared.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.copy(
        QRect(QPoint((cover.width() - pixels.width()) / 2, (cover.height() - pixels.height()) / 2), pixels));
}

}  // namespace daypaper::ui
