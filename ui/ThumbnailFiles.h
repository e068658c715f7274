#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace daypaper::ui {

// The two sizes of the thumbnail cache that file managers share: a thumbnail's longer
// side is at most 128 pixels in normal/ and 256 in large/.
enum class ThumbnailSize { Normal = 128, Large = 256 };

// Where the shared cache keeps the thumbnail of the picture at picturePath (absolute):
// $XDG_CACHE_HOME/thumbnails/normal/ or large/, then the MD5 of the file's URI in hex
// and ".png".
QString thumbnailFilePath(const QString& picturePath, ThumbnailSize size);

// The thumbnail of the picture at picturePath: the cache's own when it was made from
// this file as it is now (its Thumb::URI and Thumb::MTime); otherwise decoded from the
// picture at that size and stored in the cache for every program that reads it. A
// cache that cannot be written, or whose folders are not this user's private ones,
// costs only the stored copy. A null image when the picture cannot be read, is not a
// regular file, or is a metafile (those are read only when the user opens them). Safe
// on any thread.
QImage sharedThumbnail(const QString& picturePath, ThumbnailSize size);

// The picture at picturePath as the grid shows it: its shared thumbnail cut to the
// shape of pixels and scaled to it, taken from large/ only when normal/ is too small.
QImage shownThumbnail(const QString& picturePath, const QSize& pixels);

}  // namespace daypaper::ui
