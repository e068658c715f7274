#pragma once

#include "harvest/DayEntry.h"

#include <QString>

#include <chrono>
#include <vector>

namespace daypaper::harvest {

class HarvestHost;
class HttpClient;

// How many earlier days of the archive a run fills in ([picture] catch-up, 0 to 7),
// and the archive's market whose pictures and texts it takes ([service] market;
// empty: the service's own edition). Set at start-up.
void setCatchUpDays(int days);
int catchUpDays();
void setMarket(const QString& market);
QString market();

// How long a run may have taken before catch-up starts no further day.
inline constexpr std::chrono::minutes kCatchUpTimeLimit{5};

struct CatchUpOutcome {
    int added = 0;   // days stored and catalogued
    int failed = 0;  // days whose picture or row could not be added
};

// Fills in the earlier days the catalog lacks, one at a time: a day catalogued at
// either of its addresses, or one keep-days would remove at once, is passed by; the
// others are stored and catalogued under their own date, the wallpaper untouched. No
// day starts once the run has taken kCatchUpTimeLimit. When any was added, the recent
// list is reopened (today's row first) and one notification says how many. A day whose
// row is there after a failed step (an insert that reported an I/O error late in its
// commit) counts as added. A failed day is logged and counted, never raised; the end
// of the program is raised.
CatchUpOutcome catchUp(HttpClient& http, HarvestHost& host, std::vector<DayEntry> days,
                       std::chrono::steady_clock::time_point runStart);

// Fills in the entry's earlier days; whether any is missing after it, counting those
// the archive could not give.
bool earlierDaysMissing(HttpClient& http, HarvestHost& host, const DayEntry& entry);

}  // namespace daypaper::harvest
