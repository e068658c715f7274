#include "app/Style.h"

#include "platform/ProgramFile.h"
#include "ui/MessageBoxes.h"
#include "ui/PaletteTone.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStyleFactory>

namespace daypaper::app {

namespace {

// Styles travel in the program's resources as style sheets drawn over Fusion.
const QString kStyleFolder = QStringLiteral(":/styles");

// The style sheet's colours under palette: the stored look under a light palette,
// shades of the palette's own button colour under a dark one.
QHash<QString, QColor> styleColours(const QPalette& palette) {
    if (!ui::isDarkPalette(palette)) {
        return {{"button-border", "#7a8ea8"}, {"button-0", "#fdfeff"},    {"button-1", "#e3ebf5"},
                {"button-2", "#d2deee"},      {"button-3", "#e8f0fa"},    {"hover-border", "#3c7fb1"},
                {"hover-0", "#f4fbff"},       {"hover-1", "#d6ecfb"},     {"hover-2", "#bfe0f8"},
                {"hover-3", "#d9efff"},       {"pressed-0", "#c4dcf2"},   {"pressed-1", "#e1eefa"},
                {"focus-border", "#2f6fa8"},  {"header-line", "#b5c3d6"}, {"header-0", "#ffffff"},
                {"header-1", "#e9eff7"},      {"header-2", "#dbe5f1"},    {"grid-line", "#c8d2de"},
                {"field-border", "#9aabc1"}};
    }
    const QColor button = palette.color(QPalette::Button);
    const QColor highlight = palette.color(QPalette::Highlight);
    return {{"button-border", button.lighter(200)},
            {"button-0", button.lighter(150)},
            {"button-1", button.lighter(125)},
            {"button-2", button.lighter(110)},
            {"button-3", button.lighter(120)},
            {"hover-border", highlight},
            {"hover-0", button.lighter(165)},
            {"hover-1", button.lighter(140)},
            {"hover-2", button.lighter(125)},
            {"hover-3", button.lighter(135)},
            {"pressed-0", button.darker(110)},
            {"pressed-1", button.lighter(110)},
            {"focus-border", highlight},
            {"header-line", button.lighter(160)},
            {"header-0", button.lighter(140)},
            {"header-1", button.lighter(120)},
            {"header-2", button},
            {"grid-line", button.lighter(150)},
            {"field-border", button.lighter(200)}};
}

QString withColours(QString sheet, const QPalette& palette) {
    const QHash<QString, QColor> colours = styleColours(palette);
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        sheet.replace(u'@' + it.key() + u'@', it.value().name());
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
