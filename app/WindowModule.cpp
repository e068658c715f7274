/*
 * Finds the window module's entry by name in the library beside the program file and calls it,
 * turning a failed load or a mismatched build into exit code 1.
 */
#include "app/WindowModule.h"

#include "BuildStamp.h"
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
    // resolve() loads the library first if needed, so null means either that the file did not load
    // or that it lacks the entry.
    const auto run = reinterpret_cast<DaypaperWindowMain>(module->resolve(kDaypaperWindowEntry));
    if (!run) {
        std::fprintf(stderr, "daypaper: cannot load the window's module %s: %s\n", qPrintable(file),
                     qPrintable(module->errorString()));
        return 1;
    }
    // The settings cross as an untyped pointer, which the entry casts only once the stamps match.
    const int exitCode = run(DAYPAPER_BUILD_STAMP, argc, argv, &settings);
    if (exitCode == kDaypaperForeignModule) {
        std::fprintf(stderr,
                     "daypaper: the window's module %s belongs to another build of daypaper; install the "
                     "program and its module together\n",
                     qPrintable(file));
        return 1;
    }
    return exitCode;
}

}  // namespace daypaper::app
