#include "ui/ThumbnailFiles.h"

#include "platform/LogText.h"
#include "ui/Log.h"
#include "ui/PictureLoader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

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

// The cached thumbnail, when it was made from this very file. Its keys are read from
// the image: the reader's own text() splits a key at its first ":".
QImage cachedThumbnail(const QString& thumbnailPath, const QString& uri, const QString& mtime) {
    QImage cached = QImageReader(thumbnailPath, "png").read();
    if (cached.text(QString::fromLatin1(kUriKey)) != uri ||
        cached.text(QString::fromLatin1(kMTimeKey)) != mtime) {
        return {};
    }
    return cached;
}

// Creates the cache's folders as private as the standard asks; existing ones are left
// as their owner made them.
bool makeCacheFolder(const QString& folder) {
    const QString thumbnails = QFileInfo(folder).path();
    const auto made = [](const QString& path) {
        return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
               QFileInfo(path).isDir();
    };
    return QDir().mkpath(QFileInfo(thumbnails).path()) && made(thumbnails) && made(folder);
}

// Written whole under a temporary name, then renamed: a reader never sees half a file.
void storeThumbnail(QImage thumbnail, const QString& thumbnailPath, const QString& uri, const QString& mtime,
                    const QFileInfo& picture) {
    thumbnail.setText(QString::fromLatin1(kUriKey), uri);
    thumbnail.setText(QString::fromLatin1(kMTimeKey), mtime);
    thumbnail.setText(QStringLiteral("Thumb::Size"), QString::number(picture.size()));
    thumbnail.setText(QStringLiteral("Software"), QStringLiteral("daypaper"));
    QSaveFile file(thumbnailPath);
    const bool stored = makeCacheFolder(QFileInfo(thumbnailPath).path()) && file.open(QIODevice::WriteOnly) &&
                        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                        thumbnail.save(&file, "png") && file.commit();
    if (!stored) {
        // Shown all the same, from memory.
        qCDebug(lcThumbnails).noquote() << "thumbnail not stored:" << platform::logText(thumbnailPath)
                                        << platform::logText(file.errorString());
    }
}

}  // namespace

QString thumbnailFilePath(const QString& picturePath, ThumbnailSize size) {
    return thumbnailFileOf(fileUri(picturePath), size);
}

QImage sharedThumbnail(const QString& picturePath, ThumbnailSize size) {
    const QFileInfo picture(picturePath);
    if (!picture.isFile()) {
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
