/*
 * Reserves the same decoration space in each cell's style option, with or without an icon.
 */
#include "ui/ThumbnailSpaceDelegate.h"

namespace daypaper::ui {

ThumbnailSpaceDelegate::ThumbnailSpaceDelegate(const QSize& thumbnail, QObject* parent)
    : QStyledItemDelegate(parent), thumbnail_(thumbnail) {}

void ThumbnailSpaceDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Called first, as it may set decorationSize from the cell's own icon.
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = thumbnail_;
}

}  // namespace daypaper::ui
