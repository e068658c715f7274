/*
 * Hands one day's values to the catalog's save as callbacks, so the save can read them and also
 * replace the description while it runs.
 */
#include "harvest/RunCatalogEntry.h"

#include "catalog/CatalogEntrySave.h"
#include "harvest/DayEntry.h"
#include "harvest/RunStrings.h"
#include "platform/Today.h"

namespace daypaper::harvest {

void saveRunCatalogEntry(catalog::CatalogModule& catalog, const std::shared_ptr<RunStrings>& strings,
                         const DayEntry& entry) {
    // A changeable copy, as entry is const. The callbacks refer to it and to entry, so none may be
    // called after this function returns.
    QString explain = entry.explain;
    catalog::saveCatalogEntry(
        catalog, {.imageUrl = [&entry] { return entry.imageUrl; },
                  .caption = [&entry] { return entry.caption; },
                  .explain = [&explain] { return explain; },
                  .setExplain =
                      [&explain, strings](const QString& text) {
                          explain = text;
                          // Other readers of the run's strings see the replacement too.
                          strings->set(RunStrings::ImageExplain, text);
                      },
                  // An earlier day's row has its own date.
                  .today = [&entry] { return entry.day.isValid() ? entry.day : platform::today(); }});
}

}  // namespace daypaper::harvest
