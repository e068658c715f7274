#include "app/WindowModule.h"

#include "platform/ProgramFile.h"

#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

namespace daypaper::app {

int runWindowModule(int argc, char** argv, const Settings& settings) {
    const QString file = QFileInfo(platform::programFilePath()).absolutePath() + u'/' +
                         QLatin1String(kDaypaperWindowModuleFile);
    // Never unloaded: the process ends with the window's run.
    auto* module = new QLibrary(file);
    const auto run = reinterpret_cast<DaypaperRunWindow>(module->resolve(kDaypaperRunWindowSymbol));
    if (!run) {
        std::fprintf(stderr, "daypaper: cannot load the window's module %s: %s\n", qPrintable(file),
                     qPrintable(module->errorString()));
        return 1;
    }
    return run(argc, argv, settings);
}

}  // namespace daypaper::app
