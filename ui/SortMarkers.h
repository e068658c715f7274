#pragma once

#include <Qt>

namespace daypaper::ui {

// The grid's sort marker: at most one column carries one.
struct SortMarker {
    enum Direction { None, First, Reverse };
    int column = -1;
    Direction direction = None;

    bool operator==(const SortMarker&) const = default;
};

// The marker after a title click. Without Ctrl the clicked column goes from no marker
// to the first direction and then takes turns between the two; with Ctrl it goes
// none, first, reverse, none. Every other column loses its marker.
SortMarker nextSortMarker(const SortMarker& current, int clickedColumn, bool ctrl);

// The first direction is descending for a text column, ascending for any other.
Qt::SortOrder sortOrder(SortMarker::Direction direction, bool textColumn);

}  // namespace daypaper::ui
