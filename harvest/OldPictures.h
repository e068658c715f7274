#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace daypaper::harvest {

class HarvestHost;

// How many days stored pictures are kept ([picture] keep-days); nothing keeps them
// all. Set at start-up.
void setKeepDays(std::optional<int> days);

// Whether a picture catalogued on day is older than keep-days, so that the next
// removal would take it.
bool olderThanKept(const QDate& day);

// After a new picture was stored at keptPath and the desktop took it: removes the
// stored pictures that only rows dated more than keep-days ago name, compared by the
// stored file name. Spared: any name a row of the kept days names, a row whose date
// cannot be read, a file stored (again) within the kept days, keptPath, the current
// wallpaper and every claimed picture. The rows stay. A failure is logged, never raised: the new picture is
// stored all the same.
void removeOldPictures(HarvestHost& host, const QString& keptPath);

// Marks the stored picture at path as in use for the rest of the run (shown, or made
// the wallpaper again), so that no removal takes it; false, and nothing marked, when
// it is not stored (any more). A removal under way and a claim never overlap.
bool claimStoredPicture(const QString& path);

}  // namespace daypaper::harvest
