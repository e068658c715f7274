#pragma once

#include <QString>

namespace daypaper::harvest {

// The size of the day's picture to fetch: empty for the archive's own address, else
// the suffix the service puts after the picture's address without its size ("UHD",
// "2560x1440"). Set at start-up.
void setPictureSize(const QString& size);
QString pictureSize();

// The size a run fetches for the [picture] size= setting ("archive", "UHD", a size
// such as "2560x1440", or "screen"), given the width in pixels of the widest screen
// (0 without one): "screen" is UHD on a screen wider than 1920 pixels, else the
// archive's own (empty).
QString chosenPictureSize(const QString& setting, int widestScreen);

// The address of the picture at size: urlBase followed by "_", the size and ".jpg".
QString sizedPictureAddress(const QString& urlBase, const QString& size);

}  // namespace daypaper::harvest
