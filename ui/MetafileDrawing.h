#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace daypaper::ui {

// Draws a WMF or EMF picture (kind "WMF" or "EMF") through the metafile module, which
// is loaded from beside the program on the first call. Raises an error when the
// module cannot be loaded or the bytes are not a drawable picture of that kind.
QImage drawMetafile(const QString& kind, const QByteArray& bytes, const QString& fileName);

}  // namespace daypaper::ui
