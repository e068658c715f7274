#include "bench/ProgramFolders.h"

#include <QFile>

namespace daypaper::bench {

ProgramFolders::ProgramFolders() : program(bin.filePath(QStringLiteral("daypaper"))) {
    catalog.disconnect();
    QFile::copy(QStringLiteral(DAYPAPER_E2E_PROGRAM), program);
}

}  // namespace daypaper::bench
