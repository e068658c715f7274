#pragma once

#include <QString>

namespace daypaper::harvest {

struct DayEntry;
class HarvestHost;
class HttpClient;

// How a download ended: failed (nothing catalogued), or the picture stored, its
// wallpaper values written and its entry catalogued, with the desktop showing it or not;
// or done, but an earlier day it was to fill in could not be added.
enum class DownloadOutcome { Failed, NotOnTheDesktop, Done, EarlierDayMissing };

// The download worker's body: fetches the entry's picture, stores it in the image
// folder, makes it the wallpaper, shows its name and saves its catalog entry; then sets
// the status label to success or failure.
DownloadOutcome downloadPicture(HttpClient& http, HarvestHost& host, const DayEntry& entry);

// Stores the entry's picture in the image folder, fetched unless a run before stored it
// whole; returns its path, and its name in fileName (the address's last segment while
// it is not yet made). The entry then names the address stored. Raises every failure.
QString storeDayPicture(HttpClient& http, DayEntry& entry, QString& fileName);

}  // namespace daypaper::harvest
