#pragma once

#include <QString>

namespace daypaper::harvest {

// The last segment of an address: the last item of its split at "/", or empty.
QString lastSegment(const QString& url);

// The name a new picture is stored under: the file-name match in segment, or the
// whole segment, with every character other than an ASCII letter or digit, ".", "_"
// and "-" replaced by "_" (a character beyond the basic plane counts once). No tool
// that reads or expands a path can take such a name for anything but a name.
QString downloadName(const QString& segment);

// The name a catalogued picture is looked for under: the file-name match in segment,
// its characters replaced as above, or empty when there is none.
QString storedPictureName(const QString& segment);

// The file in folder (ending in "/") that holds the picture stored from segment under
// its download name, or under the name pictures were stored under before names were
// limited as above, when only that one is there: stored files are never renamed.
QString storedDownloadFile(const QString& folder, const QString& segment);

// The same for the stored-picture name; empty when there is none.
QString storedPictureFile(const QString& folder, const QString& segment);

}  // namespace daypaper::harvest
