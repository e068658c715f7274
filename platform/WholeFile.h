#pragma once

#include <QByteArray>
#include <QString>

namespace daypaper::platform {

// Writes bytes to path in one piece: into a temporary file beside it, checked at every
// step (write, flush, sync) and only then renamed into place. A failure raises an
// error and leaves whatever was at path before; no exit cuts the write in half.
void writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace daypaper::platform
