#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The entry point of the metafile module, a library of its own that the picture
// window loads when it first shows a WMF or EMF picture, so that the metafile and SVG
// libraries are not loaded at every start. kind is "WMF" or "EMF"; fileName names the
// picture in messages. On failure the image stays null and error says why.
using DaypaperDrawMetafile = void (*)(const QString& kind, const QByteArray& bytes, const QString& fileName,
                                      QImage& image, QString& error);
inline constexpr char kDaypaperDrawMetafileSymbol[] = "daypaper_draw_metafile";
// The module's file, beside the program.
inline constexpr char kDaypaperMetafileModuleFile[] = "libdaypaper_metafiles.so";
