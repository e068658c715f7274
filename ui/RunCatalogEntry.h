#pragma once

#include <memory>

namespace daypaper::catalog {
class CatalogModule;
}
namespace daypaper::harvest {
struct DayEntry;
class RunStrings;
}  // namespace daypaper::harvest

namespace daypaper::ui {

// Saves the day's picture as a new catalog entry with the values its run found; a
// failed first insert leaves "." as the description, in the run-wide strings too.
void saveRunCatalogEntry(catalog::CatalogModule& catalog, const std::shared_ptr<harvest::RunStrings>& strings,
                         const harvest::DayEntry& entry);

// The entry the run-wide strings hold as they stand.
harvest::DayEntry runWideEntry(const harvest::RunStrings& strings);

}  // namespace daypaper::ui
