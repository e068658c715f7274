/*
 * Works out sort states without touching the grid: a title click gives the next marker, and a
 * marker's direction gives a Qt order.
 */
#include "ui/SortMarkers.h"

namespace daypaper::ui {

SortMarker nextSortMarker(const SortMarker& current, int clickedColumn, bool ctrl) {
    // A marker on another column counts as none here, so the clicked column starts at First.
    const SortMarker::Direction now = current.column == clickedColumn ? current.direction : SortMarker::None;
    SortMarker::Direction next = SortMarker::First;
    if (now == SortMarker::First) {
        next = SortMarker::Reverse;
    } else if (now == SortMarker::Reverse) {
        next = ctrl ? SortMarker::None : SortMarker::First;
    }
    // The default marker has column -1, so all unmarked results compare equal.
    if (next == SortMarker::None) {
        return {};
    }
    return {clickedColumn, next};
}

Qt::SortOrder sortOrder(SortMarker::Direction direction, bool textColumn) {
    const Qt::SortOrder first = textColumn ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (direction == SortMarker::First) {
        return first;
    }
    return first == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
}

}  // namespace daypaper::ui
