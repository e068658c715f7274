// The window's module: its one entry, called by the program once it knows a window is
// to be shown.
#include "BuildStamp.h"
#include "app/TestSeams.h"
#include "app/WindowModule.h"
#include "app/WindowRun.h"

#include <QtGlobal>

#include <cstring>
#include <type_traits>

extern "C" Q_DECL_EXPORT int daypaper_window_main(const char* stamp, int argc, char** argv,
                                                  const void* settings) {
    // The settings' form is this build's: another build's program is told so first.
    if (std::strcmp(stamp, DAYPAPER_BUILD_STAMP) != 0) {
        return kDaypaperForeignModule;
    }
    const auto& ownSettings = *static_cast<const daypaper::app::Settings*>(settings);
    // The module keeps its own copy of what the settings and the tests' seams set.
#ifdef DAYPAPER_TEST_SEAMS
    daypaper::app::applyTestSeams();
#endif
    daypaper::app::applySettings(ownSettings);
    return daypaper::app::runWithWindow(argc, argv, ownSettings);
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&daypaper_window_main), DaypaperWindowMain>);
