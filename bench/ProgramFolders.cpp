/*
 * Copies the program and its window module into one temporary folder.
 */
#include "bench/ProgramFolders.h"

#include <QFile>

namespace daypaper::bench {

// Relies on bin being declared before program.
ProgramFolders::ProgramFolders() : program(bin.filePath(QStringLiteral("daypaper"))) {
    catalog.disconnect();
    QFile::copy(QStringLiteral(DAYPAPER_E2E_PROGRAM), program);
    QFile::copy(QStringLiteral(DAYPAPER_E2E_WINDOW_MODULE),
                bin.filePath(QStringLiteral("libdaypaper_window.so")));
}

}  // namespace daypaper::bench
