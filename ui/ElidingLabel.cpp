/*
 * Paints the text cut short when it is wider than the contents area, and leaves the drawing to
 * QLabel when it fits. Tooltip and description are worked out again after each change of text or
 * width.
 */
#include "ui/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

namespace daypaper::ui {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// QLabel::setText is not virtual: a call through a QLabel pointer skips this update until the next
// resize.
void ElidingLabel::setText(const QString& text) {
    QLabel::setText(text);
    showWholeTextAside();
}

bool ElidingLabel::isElided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// Zero width lets a layout shrink the label below its text.
QSize ElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, area.width()), foregroundRole());
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showWholeTextAside();
}

void ElidingLabel::showWholeTextAside() {
    const QString aside = isElided() ? text() : QString();
    setToolTip(aside);
    setAccessibleDescription(aside);
}

}  // namespace daypaper::ui
