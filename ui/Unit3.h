#pragma once

#include <QWidget>

class QLabel;

namespace daypaper::ui {

// The picture window: owned by the main window, created hidden; closing only hides it.
class Tform3 : public QWidget {
    Q_OBJECT
public:
    explicit Tform3(QWidget* owner);

    QLabel* img1 = nullptr;
};

}  // namespace daypaper::ui
