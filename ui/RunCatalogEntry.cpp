/*
 * Joins a day's run to the catalog: an entry's values are lent to catalog::saveCatalogEntry
 * through callbacks, and an entry can be built from the run-wide strings.
 */
#include "ui/RunCatalogEntry.h"

#include "catalog/CatalogEntrySave.h"
#include "harvest/DayEntry.h"
#include "harvest/RunStrings.h"

namespace daypaper::ui {

void saveRunCatalogEntry(catalog::CatalogModule& catalog, const std::shared_ptr<harvest::RunStrings>& strings,
                         const harvest::DayEntry& entry) {
    using harvest::RunStrings;
    // entry is const, so a new description goes into this copy, which the explain callback reads
    // back afterwards.
    QString explain = entry.explain;
    // The callbacks refer to entry and the local explain, so they must not be called once this
    // function has returned.
    catalog::saveCatalogEntry(catalog, {.imageUrl = [&entry] { return entry.imageUrl; },
                                        .caption = [&entry] { return entry.caption; },
                                        .explain = [&explain] { return explain; },
                                        .setExplain =
                                            [&explain, strings](const QString& text) {
                                                explain = text;
                                                strings->set(RunStrings::ImageExplain, text);
                                            }});
}

harvest::DayEntry runWideEntry(const harvest::RunStrings& strings) {
    using harvest::RunStrings;
    return {.imageUrl = strings.get(RunStrings::ImageUrl),
            .caption = strings.get(RunStrings::ImageCaption),
            .explain = strings.get(RunStrings::ImageExplain)};
}

}  // namespace daypaper::ui
