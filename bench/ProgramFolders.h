#pragma once

#include "tests/support/TempCatalog.h"

#include <QString>
#include <QTemporaryDir>

namespace daypaper::bench {

// A copy of the program built for the loopback service, in a folder of its own (its
// image folder beside it), with a home and a catalog of its own.
struct ProgramFolders {
    ProgramFolders();

    QTemporaryDir bin;
    QTemporaryDir home;
    test::TempCatalog catalog;
    QString program;
};

}  // namespace daypaper::bench
