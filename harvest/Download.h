#pragma once

#include <QString>

namespace daypaper::harvest {

struct DayEntry;
class HarvestHost;
class HttpClient;

// How a download ended: failed (nothing catalogued), or the picture stored, its
// wallpaper values written and its entry catalogued, with the desktop showing it or not.
enum class DownloadOutcome { Failed, NotOnTheDesktop, Done };

// The download worker's body: fetches the entry's picture, stores it in the image
// folder, makes it the wallpaper, shows its name and saves its catalog entry; then sets
// the status label to success or failure.
DownloadOutcome downloadPicture(HttpClient& http, HarvestHost& host, const DayEntry& entry);

}  // namespace daypaper::harvest
