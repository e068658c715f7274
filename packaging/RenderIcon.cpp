// Build-time tool: renders an SVG picture to a square PNG of the given size, or, for
// an output named *.argb, to its raw premultiplied ARGB32 pixels, which the program
// reads at start-up without any image decoder.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IN.svg SIZE OUT.png|OUT.argb\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    const int size = QByteArray(argv[2]).toInt();
    if (!renderer.isValid() || size <= 0) {
        std::fprintf(stderr, "cannot render %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString out = QString::fromLocal8Bit(argv[3]);
    if (out.endsWith(QLatin1String(".argb"))) {
        QFile file(out);
        const qint64 bytes = image.sizeInBytes();
        return file.open(QIODevice::WriteOnly) &&
                       file.write(reinterpret_cast<const char*>(image.constBits()), bytes) == bytes
                   ? 0
                   : 1;
    }
    return image.save(out) ? 0 : 1;
}
