/*
 * Turns a picture file into a QImage, choosing the decoder from the file's extension alone. Raster
 * kinds go through readRaster, which checks the pixel count before it decodes; metafiles are read
 * whole, drawn by drawMetafile and resized afterwards if need be. Both use targetSize to fit a
 * picture within a size, and a raster picture that cannot be decoded raises an Error.
 */
#include "ui/PictureLoader.h"

#include "platform/Error.h"
#include "platform/UserFiles.h"
#include "ui/MetafileDrawing.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <mutex>

namespace daypaper::ui {

namespace {

// What one picture may cost: BMP and TIFF cannot be scaled while they are decoded, so
// the whole picture is decoded first (four bytes a pixel).
constexpr qint64 kMaxPixels = 64 * 1024 * 1024;
// 67,108,864 pixels of four bytes are 256 MiB, in the unit setAllocationLimit takes.
constexpr int kMaxDecodedMegabytes = int(kMaxPixels * 4 / (1024 * 1024));

// The size a picture of full pixels is decoded or drawn at.
QSize targetSize(const QSize& full, const QSize& size, Qt::AspectRatioMode mode) {
    // The default size is invalid and comes back as it is, which makes readRaster decode at full
    // size.
    if (mode != Qt::KeepAspectRatio || !size.isValid()) return size;
    if (full.width() <= size.width() && full.height() <= size.height()) return full;
    // 4000 x 3000 within 1920 x 1080 gives 1440 x 1080.
    return full.scaled(size, Qt::KeepAspectRatio);
}

QImage readRaster(const QString& path, const char* format, const QSize& size, Qt::AspectRatioMode mode) {
    // Set once: decodes run on several threads at a time.
    static std::once_flag limitSet;
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(kMaxDecodedMegabytes); });
    QFile file;
    platform::openRegularFile(path, file);
    QImageReader reader(&file, format);
    // A BMP named .jpg fails instead of being decoded by its content.
    reader.setDecideFormatFromContent(false);
    const QSize full = reader.size();
    // Widened before multiplying, since two large sides overflow an int. A size the reader cannot
    // tell is -1 x -1, whose product of 1 passes.
    if (qint64(full.width()) * full.height() > kMaxPixels) {
        throw Error(QStringLiteral("%1 is too large to show (%2 x %3 pixels)")
                        .arg(QFileInfo(path).fileName(), QString::number(full.width()),
                             QString::number(full.height())));
    }
    if (const QSize target = targetSize(full, size, mode); target.isValid()) {
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        throw Error(
            QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
    }
    return image;
}

QByteArray readAll(const QString& path) {
    QFile file;
    platform::openRegularFile(path, file);
    return file.readAll();
}

}  // namespace

QImage loadPicture(const QString& path, const QSize& size, Qt::AspectRatioMode mode) {
    const QString extension = QFileInfo(path).suffix();
    const QString kind = extension.toLower();
    if (kind == QLatin1String("jpg") || kind == QLatin1String("jpeg"))
        return readRaster(path, "jpeg", size, mode);
    if (kind == QLatin1String("bmp")) return readRaster(path, "bmp", size, mode);
    if (kind == QLatin1String("ico")) return readRaster(path, "ico", size, mode);
    if (kind == QLatin1String("tif") || kind == QLatin1String("tiff"))
        return readRaster(path, "tiff", size, mode);
    if (kind == QLatin1String("wmf") || kind == QLatin1String("emf")) {
        const QImage drawn = drawMetafile(kind.toUpper(), readAll(path), QFileInfo(path).fileName());
        const QSize target =
            mode == Qt::KeepAspectRatio ? targetSize(drawn.size(), size, mode) : drawn.size();
        // target already has the right proportions, so scaling to it exactly avoids rounding them
        // twice.
        return target == drawn.size() ? drawn
                                      : drawn.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

}  // namespace daypaper::ui
