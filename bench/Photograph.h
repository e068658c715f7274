#pragma once

#include <QSize>
#include <QString>

namespace daypaper::bench {

// Writes a photograph-like JPEG of size at path: gradients with noise, so that it does
// not compress to nothing.
void writePhotograph(const QString& path, const QSize& size);

}  // namespace daypaper::bench
