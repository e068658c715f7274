// The window's module: its one entry, called by the program once it knows a window is
// to be shown.
#include "app/TestSeams.h"
#include "app/WindowModule.h"
#include "app/WindowRun.h"

#include <QtGlobal>

#include <type_traits>

extern "C" Q_DECL_EXPORT int daypaper_run_window(int argc, char** argv,
                                                 const daypaper::app::Settings& settings) {
    // The module keeps its own copy of what the settings and the tests' seams set.
#ifdef DAYPAPER_TEST_SEAMS
    daypaper::app::applyTestSeams();
#endif
    daypaper::app::applySettings(settings);
    return daypaper::app::runWithWindow(argc, argv, settings);
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&daypaper_run_window), DaypaperRunWindow>);
