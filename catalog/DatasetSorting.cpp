// The shared query's in-memory sort: the rows fetched so far reordered by one
// column, or back to the order the statement delivered them in.
#include "catalog/Dataset.h"

#include <algorithm>
#include <numeric>

namespace daypaper::catalog {

void Dataset::sortRows(int field, Qt::SortOrder order) {
    if (state_ == State::Closed || field < 0 || field >= fieldCount()) {
        return;
    }
    post();
    sortField_ = field;
    sortOrder_ = order;
    applyOrder();
}

void Dataset::unsortRows() {
    if (state_ == State::Closed) {
        return;
    }
    post();
    sortField_ = -1;
    applyOrder();
}

namespace {

// A cell's sort key: nulls first, then numbers by value, then text; computed once per
// row so that the comparisons copy nothing.
struct SortKey {
    int rank = 0;  // 0 null, 1 number, 2 text
    double number = 0;
    QString text;
};

SortKey sortKey(const QVariant& cell) {
    if (!cell.isValid()) return {};
    if (cell.typeId() == QMetaType::LongLong || cell.typeId() == QMetaType::Double) {
        return {1, cell.toDouble(), {}};
    }
    return {2, 0, cell.toString()};
}

int compareKeys(const SortKey& a, const SortKey& b) {
    if (a.rank != b.rank) return a.rank - b.rank;
    if (a.rank == 1) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    return a.text.compare(b.text);
}

}  // namespace

void Dataset::applyOrder() {
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    if (sortField_ < 0) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return delivery_[std::size_t(a)] < delivery_[std::size_t(b)]; });
    } else {
        std::vector<SortKey> keys;
        keys.reserve(rows_.size());
        for (const Row& row : rows_) {
            keys.push_back(sortKey(row[std::size_t(sortField_)]));
        }
        const bool ascending = sortOrder_ == Qt::AscendingOrder;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = compareKeys(keys[std::size_t(a)], keys[std::size_t(b)]);
            return ascending ? c < 0 : c > 0;
        });
    }
    Q_EMIT aboutToReorder();
    std::vector<Row> rows;
    std::vector<int> delivery;
    std::vector<int> newRow(rows_.size());
    rows.reserve(rows_.size());
    delivery.reserve(rows_.size());
    for (int i : order) {
        newRow[std::size_t(i)] = int(rows.size());
        rows.push_back(std::move(rows_[std::size_t(i)]));
        delivery.push_back(delivery_[std::size_t(i)]);
    }
    rows_ = std::move(rows);
    delivery_ = std::move(delivery);
    if (current_ >= 0) {
        current_ = newRow[std::size_t(current_)];
    }
    Q_EMIT reordered(newRow);
    Q_EMIT currentRowChanged(current_);
}

}  // namespace daypaper::catalog
