#pragma once

#include <QWidget>

class QLabel;

namespace daypaper::ui {

// The picture window: owned by the main window (in front of it, hidden with it, no
// taskbar button of its own), created hidden; closing only hides it. img1 stretches
// the picture over the whole client area.
class PictureWindow : public QWidget {
    Q_OBJECT
public:
    explicit PictureWindow(QWidget* owner);

    // Loads the picture file into img1; raises the loader's error.
    void loadPicture(const QString& path);

    QLabel* img1 = nullptr;
};

}  // namespace daypaper::ui
