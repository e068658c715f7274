#pragma once

#include "ui/ElidingLabel.h"

namespace daypaper::ui {

// A label that reports a click of the left button, or Enter or Space while it has the
// keyboard focus, which it takes like a button and shows with the style's focus frame.
// Assistive technology sees a link named by its address, with a press action that
// does what the click does.
class LinkLabel : public ElidingLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    // Opens the link, as a click does.
    void activate() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace daypaper::ui
