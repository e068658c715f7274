#include "ui/PictureWindow.h"

#include "ui/PictureLoader.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace daypaper::ui {

PictureWindow::PictureWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("form3"));
    setWindowTitle(QStringLiteral("图片显示窗口"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(505, 231);

    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setScaledContents(true);
    img1->setMinimumSize(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(img1);
}

void PictureWindow::loadPicture(const QString& path) {
    img1->setPixmap(QPixmap::fromImage(daypaper::ui::loadPicture(path)));
}

}  // namespace daypaper::ui
