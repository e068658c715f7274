#include "catalog/CatalogEntrySave.h"

#include "catalog/CatalogModule.h"
#include "catalog/CatalogStatements.h"

namespace daypaper::catalog {

namespace {

void insertEntry(CatalogModule& catalog, const EntryValues& values) {
    const QString date = values.today().toString(QStringLiteral("yyyy-MM-dd"));
    catalog.fdqry1.close();
    catalog.fdqry1.setSql(statements::kInsertEntry);
    catalog.fdqry1.execute({values.imageUrl(), values.caption(), values.explain(), date});
}

}  // namespace

void saveCatalogEntry(CatalogModule& catalog, const EntryValues& values) {
    try {
        insertEntry(catalog, values);
    } catch (...) {
        values.setExplain(QStringLiteral("."));
        insertEntry(catalog, values);
    }
    catalog.newestFirstList();
}

}  // namespace daypaper::catalog
