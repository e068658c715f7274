#include "ui/DatasetModel.h"

#include "catalog/Dataset.h"
#include "ui/ErrorBox.h"

namespace daypaper::ui {

using catalog::Dataset;

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
    connect(&dataset_, &Dataset::aboutToReset, this, &DatasetModel::beginResetModel);
    connect(&dataset_, &Dataset::reset, this, &DatasetModel::endResetModel);
    connect(&dataset_, &Dataset::rowsAboutToBeAppended, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&dataset_, &Dataset::rowsAppended, this, &DatasetModel::endInsertRows);
    connect(&dataset_, &Dataset::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&dataset_, &Dataset::rowRemoved, this, &DatasetModel::endRemoveRows);
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataset_.rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : dataset_.fieldCount();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return dataset_.value(index.row(), index.column()).toString();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return dataset_.fieldName(section);
    }
    return {};
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && dataset_.canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) {
        // Called from the view's scrolling: a Qt frame, so errors stop here.
        guarded([this] { dataset_.fetchMore(); });
    }
}

}  // namespace daypaper::ui
