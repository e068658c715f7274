#pragma once

#include <QHeaderView>

namespace daypaper::ui {

// The grid's title row, with its titles measured in its own font. Qt measures a title
// in bold, to leave room for a highlighted one; this row highlights none, and the bold
// face of a Chinese font would be loaded only for that measure, at start-up, before the
// window's first paint. The bold and regular faces are as tall, so the row's height is
// what Qt's measure gives.
class TitleHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TitleHeader(QWidget* parent);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

}  // namespace daypaper::ui
