#pragma once

#include <QLabel>

namespace daypaper::ui {

// A label that reports a click of the left button, or Enter or Space while it has the
// keyboard focus, which it takes like a button and shows with the style's focus frame.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace daypaper::ui
