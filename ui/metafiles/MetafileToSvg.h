#pragma once

#include <QByteArray>

namespace daypaper::ui::metafiles {

// Windows metafiles converted to SVG, for QSvgRenderer to draw. Empty when the bytes
// are not a readable metafile of that kind.
QByteArray wmfToSvg(const QByteArray& wmf);
QByteArray emfToSvg(const QByteArray& emf);

}  // namespace daypaper::ui::metafiles
