#pragma once

#include <QImage>
#include <QString>

namespace daypaper::ui {

// Loads a stored picture by its extension, without regard to case: jpg/jpeg, bmp,
// ico, tif/tiff, and the metafiles wmf and emf (drawn from SVG). Any other
// extension raises "Unknown picture file extension (.%s)"; content that is not a
// readable picture of its kind raises an error too.
// With a size, a raster picture is decoded stretched to that size (a JPEG scaled by
// the decoder itself, which is much faster than decoding it whole); a metafile is
// drawn at its own size. With Qt::KeepAspectRatio, the picture is instead fitted
// within size, metafiles too, and never enlarged.
QImage loadPicture(const QString& path, const QSize& size = {},
                   Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);

}  // namespace daypaper::ui
