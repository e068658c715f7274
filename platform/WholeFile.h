#pragma once

#include <QByteArray>
#include <QString>

namespace daypaper::platform {

// Whether a write waits until the data is on the disk: a picture written by a worker
// does; a small value written on the user interface thread does not, so that a busy
// disk cannot freeze the windows.
enum class Sync { ToDisk, No };

// Writes bytes to path in one piece: into a temporary file beside it, checked at every
// step (write, flush, and with Sync::ToDisk the sync) and only then renamed into
// place. A failure raises an error and leaves whatever was at path before; no exit
// cuts the write in half.
void writeWholeFile(const QString& path, const QByteArray& bytes, Sync sync = Sync::ToDisk);

}  // namespace daypaper::platform
