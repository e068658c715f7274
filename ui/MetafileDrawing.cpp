#include "ui/MetafileDrawing.h"

#include "platform/Error.h"
#include "ui/metafiles/MetafileModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace daypaper::ui {

namespace {

struct Module {
    DaypaperDrawMetafile draw = nullptr;
    QString failure;
};

// Loaded once and never unloaded: images it drew may still share its code's data.
const Module& module() {
    static const Module loaded = [] {
        Module result;
        auto* library = new QLibrary(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kDaypaperMetafileModuleFile)));
        result.draw = reinterpret_cast<DaypaperDrawMetafile>(library->resolve(kDaypaperDrawMetafileSymbol));
        if (!result.draw) {
            result.failure = QStringLiteral("Cannot load the metafile reader: %1").arg(library->errorString());
        }
        return result;
    }();
    return loaded;
}

}  // namespace

QImage drawMetafile(const QString& kind, const QByteArray& bytes, const QString& fileName) {
    const Module& reader = module();
    if (!reader.draw) {
        throw Error(reader.failure);
    }
    QImage image;
    QString error;
    reader.draw(kind, bytes, fileName, image, error);
    if (image.isNull()) {
        throw Error(error);
    }
    return image;
}

}  // namespace daypaper::ui
