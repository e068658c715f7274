// The grid's title-click sort markers.
#include "ui/SortMarkers.h"

#include <gtest/gtest.h>

using daypaper::ui::nextSortMarker;
using daypaper::ui::SortMarker;
using daypaper::ui::sortOrder;

// Each click maps the present marker, the clicked column and the Ctrl key to the next marker. On
// the same title a plain click swaps First and Reverse, while Ctrl goes from First to Reverse to
// none; another title starts at First either way.
TEST(SortMarkers, ClicksWithAndWithoutCtrl) {
    struct Click {
        int column;
        bool ctrl;
        SortMarker after;
    };
    // A default marker stands for no sorting, and it is both the start of each sequence and the
    // state Ctrl returns to.
    const SortMarker none;
    const std::vector<std::pair<const char*, std::vector<Click>>> sequences{
        {"plain clicks take turns",
         {{1, false, {1, SortMarker::First}},
          {1, false, {1, SortMarker::Reverse}},
          {1, false, {1, SortMarker::First}}}},
        {"ctrl clicks go round to none",
         {{2, true, {2, SortMarker::First}},
          {2, true, {2, SortMarker::Reverse}},
          {2, true, none},
          {2, true, {2, SortMarker::First}}}},
        {"another title takes the marker",
         {{1, false, {1, SortMarker::First}},
          {0, false, {0, SortMarker::First}},
          {1, true, {1, SortMarker::First}}}},
        {"ctrl on a reversed title removes it; plain starts again",
         {{0, false, {0, SortMarker::First}},
          {0, false, {0, SortMarker::Reverse}},
          {0, true, none},
          {0, false, {0, SortMarker::First}}}},
    };
    for (const auto& [what, clicks] : sequences) {
        SortMarker marker;
        for (const Click& click : clicks) {
            // The result is fed into the next click, so the steps of a sequence depend on their
            // order.
            marker = nextSortMarker(marker, click.column, click.ctrl);
            EXPECT_EQ(marker, click.after) << what;
        }
    }
}

// The second argument tells a text column from others. First means the column's own starting
// direction, not ascending: descending for text, ascending otherwise, and Reverse is the opposite
// of each.
TEST(SortMarkers, TextColumnsStartDescendingOthersAscending) {
    EXPECT_EQ(sortOrder(SortMarker::First, true), Qt::DescendingOrder);
    EXPECT_EQ(sortOrder(SortMarker::Reverse, true), Qt::AscendingOrder);
    EXPECT_EQ(sortOrder(SortMarker::First, false), Qt::AscendingOrder);
    EXPECT_EQ(sortOrder(SortMarker::Reverse, false), Qt::DescendingOrder);
}
