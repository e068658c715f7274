#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace daypaper::catalog {
class Dataset;
}

namespace daypaper::ui {

// One grid column: the field it shows (matched without regard to case) and its
// title; an empty title shows the field's own name as the catalog reports it.
struct GridColumn {
    QString field;
    QString title;
};

// Shows the shared query's result set in a view: the given columns, and in the
// vertical header an indicator on the current row. The view's scrolling fetches
// the next 50 rows through canFetchMore/fetchMore.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(catalog::Dataset& dataset, std::vector<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The dataset field shown in a column; -1 when the result set lacks it.
    int field(int column) const;
    // What column shows before each row's text (its decoration), asked only for the rows
    // a view draws.
    void setDecoration(int column, std::function<QVariant(int row)> decoration);

private:
    catalog::Dataset& dataset_;
    std::vector<GridColumn> columns_;
    int indicatorRow_ = -1;
    int decorationColumn_ = -1;
    std::function<QVariant(int row)> decoration_;
};

}  // namespace daypaper::ui
