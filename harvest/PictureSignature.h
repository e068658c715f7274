#pragma once

#include <QByteArray>

namespace daypaper::harvest {

// Whether body begins as a picture of a kind the program shows (JPEG, BMP, TIFF, icon,
// WMF, EMF). A reply that does not (an error page, whatever its Content-Type) is not
// the day's picture.
bool holdsPicture(const QByteArray& body);

}  // namespace daypaper::harvest
