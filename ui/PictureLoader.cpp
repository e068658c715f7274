#include "ui/PictureLoader.h"

#include "platform/Error.h"
#include "ui/Metafiles.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace daypaper::ui {

namespace {

QImage readRaster(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull()) {
        throw Error(QStringLiteral("Cannot read %1: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
    }
    return image;
}

QImage drawSvg(const QByteArray& svg, const QString& path) {
    QSvgRenderer renderer(svg);
    QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty()) {
        throw Error(QStringLiteral("Cannot draw %1").arg(QFileInfo(path).fileName()));
    }
    // Drawn large enough to stay sharp when the window stretches it.
    if (size.width() < 1024) {
        size = size.scaled(1024, 1024 * 4, Qt::KeepAspectRatio);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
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

QImage loadPicture(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    const QString kind = extension.toLower();
    if (kind == QLatin1String("jpg") || kind == QLatin1String("jpeg")) return readRaster(path, "jpeg");
    if (kind == QLatin1String("bmp")) return readRaster(path, "bmp");
    if (kind == QLatin1String("ico")) return readRaster(path, "ico");
    if (kind == QLatin1String("tif") || kind == QLatin1String("tiff")) return readRaster(path, "tiff");
    if (kind == QLatin1String("wmf")) return drawSvg(wmfToSvg(readAll(path)), path);
    if (kind == QLatin1String("emf")) return drawSvg(emfToSvg(readAll(path)), path);
    throw Error(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
}

}  // namespace daypaper::ui
