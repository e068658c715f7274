/*
 * Fills an image folder with generated photographs named from the catalog's row addresses.
 */
#include "bench/StoredPictures.h"

#include "bench/MillionRowCatalog.h"
#include "bench/Photograph.h"
#include "harvest/FileNaming.h"

#include <QDir>

namespace daypaper::bench {

void storeNewestPictures(const QString& imageFolder, int rows, int count) {
    QDir().mkpath(imageFolder);
    // Later rows have later dates: 1000 rows with count 20 gives rows 980 to 999.
    for (int i = rows - count; i < rows; ++i) {
        const QString name = harvest::storedPictureName(harvest::lastSegment(bigCatalogUrl(i)));
        writePhotograph(QDir(imageFolder).filePath(name), QSize(1920, 1080));
    }
}

}  // namespace daypaper::bench
