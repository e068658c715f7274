#include "app/Style.h"

#include "platform/ProgramFile.h"
#include "ui/MessageBoxes.h"
#include "ui/PaletteTone.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>

namespace daypaper::app {

namespace {

// Styles travel in the program's resources as style sheets drawn over Fusion.
const QString kStyleFolder = QStringLiteral(":/styles");

// One colour of the style sheet: its stored value, the look under a light palette, and
// its shade of the palette's button colour under a dark one (QColor::lighter's factor,
// below 100 darker; 0 for the palette's highlight).
struct SheetColour {
    const char* name;
    const char* light;
    int darkShade;
};

constexpr SheetColour kSheetColours[] = {
    {"button-border", "#7a8ea8", 200}, {"button-0", "#fdfeff", 150},    {"button-1", "#e3ebf5", 125},
    {"button-2", "#d2deee", 110},      {"button-3", "#e8f0fa", 120},    {"hover-border", "#3c7fb1", 0},
    {"hover-0", "#f4fbff", 165},       {"hover-1", "#d6ecfb", 140},     {"hover-2", "#bfe0f8", 125},
    {"hover-3", "#d9efff", 135},       {"pressed-0", "#c4dcf2", 91},    {"pressed-1", "#e1eefa", 110},
    {"focus-border", "#2f6fa8", 0},    {"header-line", "#b5c3d6", 160}, {"header-0", "#ffffff", 140},
    {"header-1", "#e9eff7", 120},      {"header-2", "#dbe5f1", 100},    {"grid-line", "#c8d2de", 150},
    {"field-border", "#9aabc1", 200},
};

QColor sheetColour(const SheetColour& colour, const QPalette& palette) {
    if (!ui::isDarkPalette(palette)) {
        return QColor(QLatin1String(colour.light));
    }
    return colour.darkShade == 0 ? palette.color(QPalette::Highlight)
                                 : palette.color(QPalette::Button).lighter(colour.darkShade);
}

// The style sheet with every @name@ replaced by its colour under palette.
QString withColours(QString sheet, const QPalette& palette) {
    for (const SheetColour& colour : kSheetColours) {
        sheet.replace(u'@' + QLatin1String(colour.name) + u'@', sheetColour(colour, palette).name());
    }
    return sheet;
}

QString findStyleSheet(const QString& name) {
    QDirIterator it(kStyleFolder, {QStringLiteral("*.qss")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).completeBaseName().compare(name, Qt::CaseInsensitive) == 0) {
            return path;
        }
    }
    return {};
}

}  // namespace

bool applyStyle(const QString& name) {
    const QString path = findStyleSheet(name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ui::showMessageBox({platform::applicationTitle(platform::programFilePath()),
                            QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Critical,
                            QMessageBox::Close});
        return false;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setStyleSheet(withColours(QString::fromUtf8(file.readAll()), QApplication::palette()));
    return true;
}

}  // namespace daypaper::app
