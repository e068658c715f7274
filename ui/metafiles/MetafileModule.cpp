#include "ui/metafiles/MetafileModule.h"

#include "ui/metafiles/MetafileToSvg.h"

#include <QPainter>
#include <QSvgRenderer>

#include <exception>
#include <type_traits>

namespace {

QImage drawSvg(const QByteArray& svg) {
    QSvgRenderer renderer(svg);
    QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty()) {
        return {};
    }
    // Drawn large enough to stay sharp when the window stretches it, and never larger
    // than a screen needs, whatever size the file claims.
    if (size.width() < 1024) {
        size = size.scaled(1024, 1024 * 4, Qt::KeepAspectRatio);
    }
    if (size.width() > 4096 || size.height() > 4096) {
        size = size.scaled(4096, 4096, Qt::KeepAspectRatio);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

extern "C" Q_DECL_EXPORT void daypaper_draw_metafile(const QString& kind, const QByteArray& bytes,
                                                     const QString& fileName, QImage& image, QString& error) {
    // Nothing may leave through the library boundary but the error text.
    try {
        using namespace daypaper::ui::metafiles;
        const QByteArray svg = kind == QLatin1String("WMF") ? wmfToSvg(bytes) : emfToSvg(bytes);
        if (svg.isEmpty()) {
            error = QStringLiteral("The file is not a readable %1 picture").arg(kind);
            return;
        }
        image = drawSvg(svg);
        if (image.isNull()) {
            error = QStringLiteral("Cannot draw %1").arg(fileName);
        }
    } catch (const std::exception& e) {
        image = QImage();
        error = QString::fromUtf8(e.what());
    } catch (...) {
        image = QImage();
        error = QStringLiteral("Cannot draw %1").arg(fileName);
    }
}

// Checked at build time against the type the program calls through.
static_assert(std::is_same_v<DaypaperDrawMetafile, decltype(&daypaper_draw_metafile)>);
