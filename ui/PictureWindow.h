#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

class QLabel;

namespace daypaper::ui {

// The picture window: owned by the main window (in front of it, hidden with
// it, no taskbar button of its own), created hidden; closing only hides it.
class PictureWindow : public QWidget {
    Q_OBJECT
public:
    explicit PictureWindow(QWidget* owner);
    ~PictureWindow() override;

    // Decodes the picture file at the window's size away from the user interface
    // thread, which stays free meanwhile, and then shows it: pictureLoaded follows, or
    // pictureNotLoaded with the loader's error while the window keeps what it showed.
    // A load asked for later takes the place of one under way.
    void loadPicture(const QString& path);
    // Shows, in place of a picture, that the picture named name is no longer stored; a
    // decode under way is not shown.
    void showNotStored(const QString& name);

    // A picture decoded on a worker: the image, or why there is none.
    struct Decoded {
        QImage image;
        QString error;
    };

Q_SIGNALS:
    void pictureLoaded(const QString& path);
    void pictureNotLoaded(const QString& path, const QString& reason);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape closes (hides) the window, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize decodeSize() const;
    void decode(const QString& path, bool reportEnd);
    void decoded();

    QLabel* picture_ = nullptr;  // the picture, stretched over the whole client area
    QString path_;               // the picture shown
    QSize decoded_;              // the size it was decoded at
    // The decode under way: its path, its size, and whether its end is reported (a
    // load asked for) or not (a decode again after a resize).
    QString decodingPath_;
    QSize decodingSize_;
    bool reportEnd_ = false;
    QFutureWatcher<Decoded>* decoding_ = nullptr;
};

}  // namespace daypaper::ui
