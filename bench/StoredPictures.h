#pragma once

#include <QString>

namespace daypaper::bench {

// Stores in imageFolder (made when missing) a 1920x1080 photograph-like picture for
// each of the newest count rows of a big catalog of rows rows, under the name the
// program looks for.
void storeNewestPictures(const QString& imageFolder, int rows, int count);

}  // namespace daypaper::bench
