#include "app/Style.h"

#include "platform/ProgramFile.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>

namespace daypaper::app {

namespace {

// Styles travel in the program's resources as style sheets drawn over Fusion.
const QString kStyleFolder = QStringLiteral(":/styles");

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
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

}  // namespace daypaper::app
