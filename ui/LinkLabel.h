#pragma once

#include <QLabel>

namespace daypaper::ui {

// A label that reports a click of the left button.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace daypaper::ui
