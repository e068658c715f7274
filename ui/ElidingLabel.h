#pragma once

#include <QLabel>

namespace daypaper::ui {

// A one-line label that shows as much of its text as its width allows and "…" for the
// rest; then its whole text is its tooltip and its accessible description, and a
// screen reader reads the whole text as its name all the same.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text = {}, QWidget* parent = nullptr);

    // QLabel::setText, and the tooltip follows.
    void setText(const QString& text);
    // Whether the text is cut short at the label's width.
    bool isElided() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showWholeTextAside();
};

}  // namespace daypaper::ui
