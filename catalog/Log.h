#pragma once

#include <QLoggingCategory>

namespace daypaper::catalog {

// "daypaper.catalog": failed catalog operations and added rows, on stderr.
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)

}  // namespace daypaper::catalog
