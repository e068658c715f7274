/*
 * Builds an icon from files of raw pixels, one per size, skipping those that cannot be opened or
 * have the wrong length.
 */
#include "ui/PixelIcon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace daypaper::ui {

QIcon pixelIcon(const QString& pattern, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        QFile file(pattern.arg(size));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray pixels = file.readAll();
        // At four bytes a pixel, size 16 needs exactly 1024 bytes; the QImage below borrows this
        // buffer and cannot check its length.
        if (pixels.size() != qsizetype(size) * size * 4) {
            continue;
        }
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace daypaper::ui
