#pragma once

#include <QString>

#include <functional>

namespace daypaper::harvest {

class HarvestHost;
class HttpClient;
class RunStrings;

// The download worker's body (the main window's doal): fetches ImageUrl, stores it in the image folder,
// makes it the wallpaper, shows its name and saves its catalog entry; then sets the
// status label to success or failure. Returns whether the picture was stored, set and
// catalogued.
bool downloadPicture(HttpClient& http, RunStrings& strings, HarvestHost& host);

// The steps of one download: fetches url and stores it under the download name made
// from fileName, the address's last segment. Reports its own failure in a message box
// and the memo, then raises it again.
void downloadAndStore(HttpClient& http, RunStrings& strings, HarvestHost& host, const QString& url,
                      QString fileName);

}  // namespace daypaper::harvest
