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
// drawn at its own size.
QImage loadPicture(const QString& path, const QSize& size = {});

}  // namespace daypaper::ui
