#include "catalog/CatalogEntrySave.h"

#include "catalog/CatalogInUse.h"
#include "catalog/CatalogModule.h"
#include "catalog/CatalogStatements.h"
#include "catalog/Log.h"
#include "platform/Error.h"
#include "platform/LogText.h"

namespace daypaper::catalog {

namespace {

void insertEntry(CatalogModule& catalog, const EntryValues& values) {
    const QString date = values.today().toString(QStringLiteral("yyyy-MM-dd"));
    catalog.sharedQuery.close();
    catalog.sharedQuery.setSql(statements::kInsertEntry);
    catalog.sharedQuery.execute({values.imageUrl(), values.caption(), values.explain(), date});
}

// Whether a row of url is catalogued; a look-up that fails says no, so that the entry
// is saved again rather than lost.
bool landed(CatalogModule& catalog, const QString& url) {
    try {
        return catalog.imageLookup(url) > 0;
    } catch (...) {
        qCWarning(lcCatalog).noquote()
            << "look-up after a failed insert failed:" << platform::logText(currentErrorReason());
        return false;
    }
}

}  // namespace

void saveCatalogEntry(CatalogModule& catalog, const EntryValues& values) {
    // Two runs that both found the picture new both save it; it is catalogued once,
    // under either scheme. (The look-up also posts an edit being typed.)
    if (catalog.imageLookup(values.imageUrl()) > 0 || catalog.isCatalogued(values.imageUrl())) {
        qCInfo(lcCatalog).noquote() << "already catalogued:" << platform::logText(values.imageUrl());
        catalog.newestFirstList();
        return;
    }
    try {
        insertEntry(catalog, values);
    } catch (const CatalogInUse&) {
        // Not what the retry is for: it would wait again, and store "." for a
        // description that was never wrong should the lock end meanwhile. The caller
        // says so.
        throw;
    } catch (...) {
        const QString reason = currentErrorReason();
        // An I/O error late in the commit reports a failure for a row that is stored.
        if (landed(catalog, values.imageUrl())) {
            qCWarning(lcCatalog).noquote()
                << "row added although its insert reported:" << platform::logText(reason);
            catalog.newestFirstList();
            return;
        }
        qCWarning(lcCatalog).noquote()
            << "entry not saved, saving it again with the description \".\":" << platform::logText(reason);
        values.setExplain(QStringLiteral("."));
        try {
            insertEntry(catalog, values);
        } catch (...) {
            qCWarning(lcCatalog).noquote() << "entry not saved:" << platform::logText(currentErrorReason());
            throw;
        }
    }
    qCInfo(lcCatalog).noquote() << "row added:" << platform::logText(values.imageUrl());
    catalog.newestFirstList();
}

}  // namespace daypaper::catalog
