#pragma once

#include <QString>

namespace daypaper::bench {

constexpr int kCatalogRows = 1'000'000;

// The address of row i of the big catalog.
QString bigCatalogUrl(qint64 i);

// Makes image.db in folder from the shipped schema with rows rows of realistic size
// (three a day, Chinese captions); returns its path. Ends the process on failure.
QString makeBigCatalog(const QString& folder, int rows = kCatalogRows);

}  // namespace daypaper::bench
