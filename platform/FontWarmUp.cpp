#include "platform/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace daypaper::platform {

void warmUpFontConfiguration() {
    try {
        // fontconfig publishes its configuration atomically, so Qt may ask for it at
        // any time; at worst it loads a second copy itself.
        std::thread([] { FcInit(); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads the configuration when it first needs it.
    }
}

}  // namespace daypaper::platform
