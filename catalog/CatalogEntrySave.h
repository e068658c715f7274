#pragma once

#include "platform/Today.h"

#include <QDate>
#include <QString>

#include <functional>

namespace daypaper::catalog {

class CatalogModule;

// Where the entry's values come from: read afresh for each attempt; setExplain is
// called with "." when the first insert fails.
struct EntryValues {
    std::function<QString()> imageUrl;
    std::function<QString()> caption;
    std::function<QString()> explain;
    std::function<void(const QString&)> setExplain;
    std::function<QDate()> today = [] { return platform::today(); };
};

// The catalog entry save: inserts the picture's row, retries once with the
// description "." when that fails, then opens the newest-first list. Raises the
// retry's or the list's error.
void saveCatalogEntry(CatalogModule& catalog, const EntryValues& values);

}  // namespace daypaper::catalog
