#pragma once

#include <QString>

namespace daypaper::harvest {

class HarvestHost;
class HttpClient;
class RunStrings;

// What the look-up found: the day's picture already catalogued (and an earlier day it
// was to fill in added, or not; or, not shown by an earlier run, refused by the
// desktop again), a new one whose download was started, or a new one whose download
// could not be started.
enum class DayPicture { Known, KnownButEarlierDayMissing, KnownButNotShown, New, NotDownloaded };

// One harvest run: reads the home page, the snippet page and the picture
// archive, asks the catalog whether the day's picture is known, and either starts
// its download and arms the exit timer or reports it as known. A failure ends the
// run by raising it; the worker rule drops it silently.
DayPicture runHarvest(HttpClient& http, RunStrings& strings, HarvestHost& host,
                      const QString& serviceBaseAddress);

}  // namespace daypaper::harvest
