#pragma once

#include <QDate>
#include <QString>

#include <chrono>
#include <vector>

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
    // The day its row is dated: the picture's own day in its market, the archive's
    // startdate (invalid: the local date of the save).
    QDate day;
    // The archive's earlier days this run fills in after it ([picture] catch-up), and
    // whether the archive could not give all it was asked for (a later run must).
    std::vector<DayEntry> earlierDays;
    bool earlierDaysUnread = false;
    // When the run began: catch-up starts no day once the run has taken long.
    std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now();
};

}  // namespace daypaper::harvest
