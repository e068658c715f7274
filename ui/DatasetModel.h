#pragma once

#include <QAbstractTableModel>

namespace daypaper::catalog {
class Dataset;
}

namespace daypaper::ui {

// Shows the shared query's result set in a view; the view's scrolling fetches the
// next 50 rows through canFetchMore/fetchMore.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(catalog::Dataset& dataset, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    catalog::Dataset& dataset_;
};

}  // namespace daypaper::ui
