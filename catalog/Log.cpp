/*
 * Defines the catalog's logging category; messages below info level are off by default.
 */
#include "catalog/Log.h"

namespace daypaper::catalog {

Q_LOGGING_CATEGORY(lcCatalog, "daypaper.catalog", QtInfoMsg)

}  // namespace daypaper::catalog
