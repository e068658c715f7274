#include "catalog/CatalogEntrySave.h"

#include "catalog/CatalogModule.h"
#include "catalog/CatalogStatements.h"

namespace daypaper::catalog {

namespace {

void insertEntry(CatalogModule& dm, const EntryValues& values) {
    const QString date = values.today().toString(QStringLiteral("yyyy-MM-dd"));
    dm.fdqry1.close();
    dm.fdqry1.setSql(statements::kInsertEntry);
    dm.fdqry1.execute({values.imageUrl(), values.caption(), values.explain(), date});
}

}  // namespace

void saveCatalogEntry(CatalogModule& dataModule, const EntryValues& values) {
    try {
        insertEntry(dataModule, values);
    } catch (...) {
        values.setExplain(QStringLiteral("."));
        insertEntry(dataModule, values);
    }
    dataModule.newestFirstList();
}

}  // namespace daypaper::catalog
