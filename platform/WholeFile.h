#pragma once

#include <QByteArray>
#include <QString>

namespace daypaper::platform {

// Writes bytes to path in one piece: into a temporary file beside it, checked at every
// step (write, flush, sync to disk) and only then renamed into place, after which the
// folder is synced too, so that the new name survives a power cut as well as the data.
// A failure raises an error and leaves whatever was at path before; no exit cuts the
// write in half.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// The same for a file that must not replace one: written only when no file has the
// name path as the write ends (a file another process made meanwhile stays as it is,
// even when that process has it open). Returns whether it was written.
bool writeNewWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace daypaper::platform
