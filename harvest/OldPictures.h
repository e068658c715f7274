#pragma once

#include <QString>

#include <optional>

namespace daypaper::harvest {

class HarvestHost;

// How many days stored pictures are kept ([picture] keep-days); nothing keeps them
// all. Set at start-up.
void setKeepDays(std::optional<int> days);

// After a new picture was stored at keptPath: removes the stored pictures of the
// addresses catalogued only more than keep-days ago. Only names that catalogue rows
// point at, never keptPath nor the current wallpaper; the rows stay. A failure is
// logged, never raised: the new picture is stored all the same.
void removeOldPictures(HarvestHost& host, const QString& keptPath);

}  // namespace daypaper::harvest
