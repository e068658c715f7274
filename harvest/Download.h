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

// The steps of one download: fetches the entry's address and stores it under the
// download name made from fileName, the address's last segment. Reports its own failure
// in a message box and the memo, then raises it again. Returns whether the desktop
// shows the picture.
bool downloadAndStore(HttpClient& http, HarvestHost& host, const DayEntry& entry, QString fileName);

}  // namespace daypaper::harvest
