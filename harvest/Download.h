#pragma once

#include <QString>

#include <functional>

namespace daypaper::harvest {

class HarvestHost;
class HttpClient;
class RunStrings;

// The download worker's body (doal): fetches ImageUrl, stores it in the image folder,
// makes it the wallpaper, shows its name and saves its catalog entry; then sets the
// status label to success or failure.
void doal(HttpClient& http, RunStrings& strings, HarvestHost& host);

// The steps of one download (downloadimage); reports its own failure in a message box
// and the memo, then raises it again.
void downloadimage(HttpClient& http, RunStrings& strings, HarvestHost& host, const QString& aurl,
                   QString fielname);

// Writes bytes to path in one piece: into a temporary file beside it, renamed into
// place, so that no failure and no exit leaves a partial file under path.
void writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace daypaper::harvest
