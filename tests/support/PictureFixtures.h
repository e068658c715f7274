#pragma once

#include <QByteArray>
#include <QString>

namespace daypaper::test {

// Small pictures made by the tests themselves: a 100 x 100 red square on white in
// each kind the picture window loads.
QByteArray redSquareWmf();
QByteArray redSquareEmf();
// Writes a red 64 x 64 raster picture in format ("jpeg", "bmp", "ico", "tiff").
void writeRedRaster(const QString& path, const char* format);
// Writes a 24-bit BMP of width x height whose pixels are all zero, as a sparse file
// that takes no room on the disk.
void writeHugeBmpHeader(const QString& path, int width, int height);

}  // namespace daypaper::test
