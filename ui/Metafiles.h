#pragma once

#include <QByteArray>

namespace daypaper::ui {

// Windows metafiles converted to SVG, for QSvgRenderer to draw. Raise an error when
// the bytes are not a metafile of that kind.
QByteArray wmfToSvg(const QByteArray& wmf);
QByteArray emfToSvg(const QByteArray& emf);

}  // namespace daypaper::ui
