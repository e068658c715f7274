#pragma once

#include <QWidget>

class QLabel;

namespace daypaper::ui {

// The picture window ("form3"): owned by the main window (in front of it, hidden with
// it, no taskbar button of its own), created hidden; closing only hides it.
class PictureWindow : public QWidget {
    Q_OBJECT
public:
    explicit PictureWindow(QWidget* owner);

    // Loads the picture file into img1, decoded at the window's size; raises the
    // loader's error and then keeps what it showed.
    void loadPicture(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize decodeSize() const;

    QLabel* img1 = nullptr;  // the picture, stretched over the whole client area
    QString path_;           // the picture shown
    QSize decoded_;          // the size it was decoded at
};

}  // namespace daypaper::ui
