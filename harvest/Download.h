#pragma once

#include <QString>

namespace daypaper::harvest {

struct DayEntry;
class HarvestHost;
class HttpClient;

// The download worker's body: fetches the entry's picture, stores it in the image
// folder, makes it the wallpaper, shows its name and saves its catalog entry; then sets
// the status label to success or failure. Returns whether the picture was stored, set
// and catalogued.
bool downloadPicture(HttpClient& http, HarvestHost& host, const DayEntry& entry);

// The steps of one download: fetches the entry's address and stores it under the
// download name made from fileName, the address's last segment. Reports its own failure
// in a message box and the memo, then raises it again.
void downloadAndStore(HttpClient& http, HarvestHost& host, const DayEntry& entry, QString fileName);

}  // namespace daypaper::harvest
