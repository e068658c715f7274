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

    // Loads the picture file into img1; raises the loader's error.
    void loadPicture(const QString& path);

private:
    QLabel* img1 = nullptr;  // the picture, stretched over the whole client area
};

}  // namespace daypaper::ui
