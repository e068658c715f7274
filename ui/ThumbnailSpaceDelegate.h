#pragma once

#include <QSize>
#include <QStyledItemDelegate>

namespace daypaper::ui {

// Draws a column's cells with room for a thumbnail at their start whether or not the
// row has one yet, so that the texts of every row begin at the same place.
class ThumbnailSpaceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ThumbnailSpaceDelegate(const QSize& thumbnail, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QSize thumbnail_;
};

}  // namespace daypaper::ui
