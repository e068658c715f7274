/*
 * Draws metafiles through a function resolved at run time from a separate library, and turns both
 * a failed load and a failed drawing into an Error.
 */
#include "ui/MetafileDrawing.h"

#include "platform/Error.h"
#include "ui/metafiles/MetafileModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace daypaper::ui {

namespace {

struct Module {
    QLibrary* library;
    DaypaperDrawMetafile draw;
};

// Loaded once, and neither unloaded nor destroyed: images it drew may still use its
// code's data.
const Module& module() {
    static const Module loaded = [] {
        // Runs once, so a failed load is kept too: later calls throw again without another try.
        auto* library = new QLibrary(QDir(QCoreApplication::applicationDirPath())
                                         .filePath(QLatin1String(kDaypaperMetafileModuleFile)));
        // resolve() loads the library itself if needed and gives null on failure; library stays
        // reachable for its error text.
        return Module{library,
                      reinterpret_cast<DaypaperDrawMetafile>(library->resolve(kDaypaperDrawMetafileSymbol))};
    }();
    return loaded;
}

}  // namespace

QImage drawMetafile(const QString& kind, const QByteArray& bytes, const QString& fileName) {
    const Module& reader = module();
    if (!reader.draw) {
        throw Error(QStringLiteral("Cannot load the metafile reader: %1").arg(reader.library->errorString()));
    }
    QImage image;
    QString error;
    reader.draw(kind, bytes, fileName, image, error);
    // A null image is the sign of failure; error is read only then.
    if (image.isNull()) {
        throw Error(error);
    }
    return image;
}

}  // namespace daypaper::ui
