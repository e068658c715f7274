#pragma once

#include <QString>

namespace daypaper::harvest {

// The day's picture as one harvest run found it. Its download and catalog entry use
// these values, so that a run started later cannot mix its own into them.
struct DayEntry {
    QString imageUrl;
    QString caption;
    QString explain;
    // The archive's own address when imageUrl asks for another size of the picture:
    // the one stored when that size cannot be fetched.
    QString archiveUrl;
};

}  // namespace daypaper::harvest
