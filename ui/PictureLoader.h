#pragma once

#include <QImage>
#include <QString>

namespace daypaper::ui {

// Loads a stored picture by its extension, without regard to case: jpg/jpeg, bmp,
// ico, tif/tiff, and the metafiles wmf and emf (drawn from SVG). Any other
// extension raises "Unknown picture file extension (.%s)"; content that is not a
// readable picture of its kind raises an error too.
QImage loadPicture(const QString& path);

}  // namespace daypaper::ui
