/*
 * Paints a diagonal two-colour gradient, then adds random noise to each pixel and saves the result
 * as a JPEG.
 */
#include "bench/Photograph.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace daypaper::bench {

void writePhotograph(const QString& path, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(20, 60, 140));
    sky.setColorAt(1, QColor(240, 180, 90));
    painter.fillRect(image.rect(), sky);
    // Painting ends here because the loop below writes the image's memory directly.
    painter.end();
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Ranges from -12 to 11; one value shifts all three channels, so brightness varies
            // rather than hue.
            const int n = int(random->bounded(24)) - 12;
            line[x] = qRgb(qBound(0, qRed(line[x]) + n, 255), qBound(0, qGreen(line[x]) + n, 255),
                           qBound(0, qBlue(line[x]) + n, 255));
        }
    }
    image.save(path, "jpeg", 90);
}

}  // namespace daypaper::bench
