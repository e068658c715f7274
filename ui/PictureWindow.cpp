#include "ui/PictureWindow.h"

#include "platform/Error.h"
#include "ui/ErrorBox.h"
#include "ui/PictureLoader.h"

#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace daypaper::ui {

PictureWindow::PictureWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("form3"));
    setWindowTitle(tr("图片显示窗口"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    resize(505, 231);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("img1"));
    picture_->setScaledContents(true);
    picture_->setMinimumSize(1, 1);
    picture_->setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_);

    // A decode that ends after the window is gone reports to nobody.
    decoding_ = new QFutureWatcher<Decoded>(this);
    connect(decoding_, &QFutureWatcher<Decoded>::finished, this, [this] { guarded([this] { decoded(); }); });
}

PictureWindow::~PictureWindow() = default;

// picture_ fills the client area; the window's own size holds even before it is first
// shown, when its layout has not yet sized picture_.
QSize PictureWindow::decodeSize() const { return size() * devicePixelRatioF(); }

void PictureWindow::loadPicture(const QString& path) { decode(path, true); }

void PictureWindow::showNotStored(const QString& name) {
    decodingPath_.clear();
    reportEnd_ = false;
    path_.clear();
    picture_->clear();
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setText(tr("此图片已不再保存：%1").arg(name));
}

void PictureWindow::decode(const QString& path, bool reportEnd) {
    // Only the pixels the window can show are decoded and kept.
    decodingPath_ = path;
    decodingSize_ = decodeSize();
    reportEnd_ = reportEnd;
    decoding_->setFuture(QtConcurrent::run([path, size = decodingSize_]() noexcept {
        try {
            return Decoded{daypaper::ui::loadPicture(path, size), {}};
        } catch (...) {
            return Decoded{{}, currentErrorReason()};
        }
    }));
}

void PictureWindow::decoded() {
    const Decoded result = decoding_->result();
    if (result.image.isNull()) {
        // A decode of the window's own (after a resize) that fails keeps what the
        // window showed, without a word.
        if (reportEnd_) {
            Q_EMIT pictureNotLoaded(decodingPath_, result.error);
        }
        return;
    }
    if (decodingPath_.isEmpty()) {
        return;  // the window has since said that a picture is not stored
    }
    QPixmap picture = QPixmap::fromImage(result.image);
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture_->setPixmap(picture);
    path_ = decodingPath_;
    decoded_ = decodingSize_;
    if (reportEnd_) {
        Q_EMIT pictureLoaded(path_);
    }
}

void PictureWindow::changeEvent(QEvent* event) {
    // The window is titled with the row's caption: the picture's name for a screen reader.
    if (event->type() == QEvent::WindowTitleChange && picture_) {
        picture_->setAccessibleName(windowTitle());
    }
    QWidget::changeEvent(event);
}

void PictureWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = decodeSize();
    if (!path_.isEmpty() && (size.width() > decoded_.width() || size.height() > decoded_.height())) {
        // A larger window shows more than was decoded: decode again.
        decode(path_, false);
    } else if (decoding_->isRunning() && size != decodingSize_) {
        // Decoded for the size the window has now, still reported to who asked.
        decode(decodingPath_, reportEnd_);
    }
}

}  // namespace daypaper::ui
