/*
 * Turns the dataset's signals into the notifications Qt views expect and answers their queries
 * straight from the dataset, so no rows are copied here. Changes arrive as pairs, one signal
 * before and one after, and each pair maps to a begin and end call or to the two layout signals. A
 * column number reaches its value through field(), which finds the dataset's field by name.
 */
#include "ui/DatasetModel.h"

#include "catalog/Dataset.h"
#include "ui/ErrorBox.h"

namespace daypaper::ui {

using catalog::Dataset;

DatasetModel::DatasetModel(Dataset& dataset, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns)) {
    connect(&dataset_, &Dataset::aboutToReset, this, &DatasetModel::beginResetModel);
    connect(&dataset_, &Dataset::reset, this, &DatasetModel::endResetModel);
    // A sort moves rows, it does not replace them: views keep their place, their current
    // row and their selection on the same records.
    connect(&dataset_, &Dataset::aboutToReorder, this,
            [this] { Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); });
    // newRow is indexed by the old row and holds the new one: with {2, 0, 1}, an index on row 0
    // moves to row 2. The persistent indexes must be moved before layoutChanged, because views
    // restore their current row and selection from them on that signal.
    connect(&dataset_, &Dataset::reordered, this, [this](const std::vector<int>& newRow) {
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before) {
            after << index(newRow[std::size_t(old.row())], old.column());
        }
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
    connect(&dataset_, &Dataset::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&dataset_, &Dataset::rowsAppended, this, &DatasetModel::endInsertRows);
    connect(&dataset_, &Dataset::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&dataset_, &Dataset::rowRemoved, this, &DatasetModel::endRemoveRows);
    connect(&dataset_, &Dataset::rowChanged, this,
            [this](int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    // The signal carries only the new row, so indicatorRow_ remembers the old one and both header
    // cells are redrawn. The range check skips -1 and a row that a removal or a reset has taken
    // away.
    connect(&dataset_, &Dataset::currentRowChanged, this, [this](int row) {
        const int before = indicatorRow_;
        indicatorRow_ = row;
        for (int r : {before, row}) {
            if (r >= 0 && r < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, r, r);
        }
    });
}

// The name is looked up on each call, so a result set with other fields needs no update here.
int DatasetModel::field(int column) const {
    if (column < 0 || column >= int(columns_.size())) {
        return -1;
    }
    return dataset_.fieldIndex(columns_[std::size_t(column)].field);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : dataset_.rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

void DatasetModel::setDecoration(int column, std::function<QVariant(int row)> decoration) {
    decorationColumn_ = column;
    decoration_ = std::move(decoration);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    // Until setDecoration is called the column is -1, which no valid index has, so the empty
    // function is never called.
    if (role == Qt::DecorationRole && index.isValid() && index.column() == decorationColumn_) {
        return decoration_(index.row());
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return dataset_.value(index.row(), field(index.column())).toString();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section == dataset_.currentRow() ? QStringLiteral("▶") : QString();
    }
    if (section < 0 || section >= int(columns_.size())) {
        return {};
    }
    const GridColumn& column = columns_[std::size_t(section)];
    if (!column.title.isEmpty()) {
        return column.title;
    }
    // Without a set title the reported name wins, and the configured name stands in when the
    // catalog reports none.
    const QString reported = dataset_.fieldName(field(section));
    return reported.isEmpty() ? column.field : reported;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && dataset_.canFetchMore();
}

// Sends no insert notifications itself: the connections to rowsAboutToBeAppended and rowsAppended
// do that.
void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) {
        // Called from the view's scrolling: a Qt frame, so errors stop here.
        guarded([this] { dataset_.fetchMore(); });
    }
}

}  // namespace daypaper::ui
