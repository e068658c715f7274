#pragma once

#include <memory>

namespace daypaper::catalog {
class CatalogModule;
}
namespace daypaper::harvest {
class RunStrings;
}

namespace daypaper::ui {

// Saves the day's picture as a new catalog entry, its values read from the run-wide
// strings (a failed first insert leaves "." as the description there).
void saveRunCatalogEntry(catalog::CatalogModule& catalog,
                         const std::shared_ptr<harvest::RunStrings>& strings);

}  // namespace daypaper::ui
