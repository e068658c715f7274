#include "ui/PictureLoader.h"

#include "platform/Error.h"
#include "ui/MetafileDrawing.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace daypaper::ui {

namespace {

// What one picture may cost: BMP and TIFF cannot be scaled while they are decoded, so
// the whole picture is decoded first (four bytes a pixel).
constexpr qint64 kMaxPixels = 64 * 1024 * 1024;
constexpr int kMaxDecodedMegabytes = int(kMaxPixels * 4 / (1024 * 1024));

QImage readRaster(const QString& path, const char* format, const QSize& size) {
    QImageReader::setAllocationLimit(kMaxDecodedMegabytes);
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    if (const QSize full = reader.size(); qint64(full.width()) * full.height() > kMaxPixels) {
        throw Error(QStringLiteral("%1 is too large to show (%2 x %3 pixels)")
                        .arg(QFileInfo(path).fileName(), QString::number(full.width()),
                             QString::number(full.height())));
    }
    if (size.isValid()) {
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        throw Error(
            QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
    }
    return image;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

}  // namespace

QImage loadPicture(const QString& path, const QSize& size) {
    const QString extension = QFileInfo(path).suffix();
    const QString kind = extension.toLower();
    if (kind == QLatin1String("jpg") || kind == QLatin1String("jpeg")) return readRaster(path, "jpeg", size);
    if (kind == QLatin1String("bmp")) return readRaster(path, "bmp", size);
    if (kind == QLatin1String("ico")) return readRaster(path, "ico", size);
    if (kind == QLatin1String("tif") || kind == QLatin1String("tiff")) return readRaster(path, "tiff", size);
    if (kind == QLatin1String("wmf") || kind == QLatin1String("emf")) {
        return drawMetafile(kind.toUpper(), readAll(path), QFileInfo(path).fileName());
    }
    throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

}  // namespace daypaper::ui
