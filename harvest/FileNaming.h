#pragma once

#include <QString>

namespace daypaper::harvest {

// The last segment of an address: the last item of its split at "/", or empty.
QString lastSegment(const QString& url);

// The name a new picture is stored under: the file-name match in segment, or the
// whole segment, with every character other than an ASCII letter or digit, ".", "_"
// and "-" replaced by "_" (a character beyond the basic plane counts once). No tool
// that reads or expands a path can take such a name for anything but a name. When
// anything was replaced, eight hex digits of a digest of the service's own name follow
// a "-" before the kind's suffix ("OHR._bung-1a2b3c4d.jpg"), so that two names never
// map to one file; a name that needs no replacement stays as the service gives it.
QString downloadName(const QString& segment);

// The name a catalogued picture is looked for under: the file-name match in segment,
// named as above, or empty when there is none.
QString storedPictureName(const QString& segment);

// The file in folder (ending in "/") that holds the catalogued picture stored from
// segment: under its download name, else under an earlier form of it when only that
// one is there (without the digest, or with only the characters no file name can hold
// replaced): stored files are never renamed. Not for a picture not catalogued: an
// earlier form may be another picture's.
QString storedDownloadFile(const QString& folder, const QString& segment);

// The same for the stored-picture name; empty when there is none.
QString storedPictureFile(const QString& folder, const QString& segment);

}  // namespace daypaper::harvest
