#pragma once

#include <QString>

namespace daypaper::harvest {

// The last segment of an address: the last item of its split at "/", or empty.
QString lastSegment(const QString& url);

// The name a new picture is stored under: the file-name match in segment, or the
// whole segment, with \ / : * ? " < > | and every control or direction character
// each replaced by "_".
QString downloadName(const QString& segment);

// The name a catalogued picture is looked for under: the file-name match in segment
// (control and direction characters replaced as above), or empty when there is none.
QString storedPictureName(const QString& segment);

}  // namespace daypaper::harvest
