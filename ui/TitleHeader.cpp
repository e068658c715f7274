/*
 * Measures each column title from its text and the header's own font metrics, and leaves the final
 * size to the style.
 */
#include "ui/TitleHeader.h"

#include <QStyleOptionHeader>

namespace daypaper::ui {

TitleHeader::TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // Highlighting would draw a title in bold, wider than measured here.
    setHighlightSections(false);
}

QSize TitleHeader::sectionSizeFromContents(int logicalIndex) const {
    // Polishing may change the font, so it comes before the font metrics are copied into the
    // option.
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    // Every section reserves room for the arrow, whether it is the sorted one or not.
    if (isSortIndicatorShown()) {
        option.sortIndicator = QStyleOptionHeader::SortDown;
    }
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

}  // namespace daypaper::ui
