#pragma once

#include <memory>

namespace daypaper::catalog {
class CatalogModule;
}
namespace daypaper::harvest {

struct DayEntry;
class RunStrings;

// Saves the day's picture as a new catalog entry with the values its run found; a
// failed first insert leaves "." as the description, in the run-wide strings too.
// Runs on the thread that owns the catalog (a harvest host hands it off).
void saveRunCatalogEntry(catalog::CatalogModule& catalog, const std::shared_ptr<RunStrings>& strings,
                         const DayEntry& entry);

}  // namespace daypaper::harvest
