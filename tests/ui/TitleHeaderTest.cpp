// The grid's title row: its titles measured in its own font, the row as tall as Qt's
// own measure (in bold) makes it.
#include "ui/TitleHeader.h"

#include <gtest/gtest.h>

#include <QStandardItemModel>

using daypaper::ui::TitleHeader;

TEST(TitleHeader, MeasuresTitlesInItsOwnFontAsTallAsQtDoes) {
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Caption"), QStringLiteral("标题"), QStringLiteral("Info 相关")});
    QWidget window;
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(11);
    window.setFont(font);
    TitleHeader ours(&window);
    ours.setModel(&model);
    QHeaderView qts(Qt::Horizontal, &window);
    qts.setModel(&model);

    EXPECT_EQ(ours.sizeHint().height(), qts.sizeHint().height());
    EXPECT_LT(ours.sectionSizeHint(0), qts.sectionSizeHint(0)) << "a Latin title is narrower than in bold";
    const QFontMetrics regular(font);
    for (int section = 0; section < 3; ++section) {
        const QString title = model.headerData(section, Qt::Horizontal).toString();
        EXPECT_GT(ours.sectionSizeHint(section), regular.horizontalAdvance(title)) << section;
    }
    EXPECT_FALSE(ours.highlightSections());
}
