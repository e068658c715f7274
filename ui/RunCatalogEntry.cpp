#include "ui/RunCatalogEntry.h"

#include "catalog/CatalogEntrySave.h"
#include "harvest/RunStrings.h"

namespace daypaper::ui {

void saveRunCatalogEntry(catalog::CatalogModule& catalog,
                         const std::shared_ptr<harvest::RunStrings>& strings) {
    using harvest::RunStrings;
    catalog::saveCatalogEntry(
        catalog,
        {.imageUrl = [strings] { return strings->get(RunStrings::ImageUrl); },
         .caption = [strings] { return strings->get(RunStrings::ImageCaption); },
         .explain = [strings] { return strings->get(RunStrings::ImageExplain); },
         .setExplain = [strings](const QString& text) { strings->set(RunStrings::ImageExplain, text); }});
}

}  // namespace daypaper::ui
