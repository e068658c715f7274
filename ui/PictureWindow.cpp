#include "ui/PictureWindow.h"

#include "ui/ErrorBox.h"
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

// img1 fills the client area; the window's own size holds even before it is first
// shown, when its layout has not yet sized img1.
QSize PictureWindow::decodeSize() const { return size() * devicePixelRatioF(); }

void PictureWindow::loadPicture(const QString& path) {
    // Only the pixels the window can show are decoded and kept.
    const QSize size = decodeSize();
    QPixmap picture = QPixmap::fromImage(daypaper::ui::loadPicture(path, size));
    picture.setDevicePixelRatio(devicePixelRatioF());
    img1->setPixmap(picture);
    path_ = path;
    decoded_ = size;
}

void PictureWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = decodeSize();
    if (!path_.isEmpty() && (size.width() > decoded_.width() || size.height() > decoded_.height())) {
        // A larger window shows more than was decoded: decode again. A picture that
        // is no longer readable stays as it was.
        guarded([this] { loadPicture(path_); });
    }
}

}  // namespace daypaper::ui
