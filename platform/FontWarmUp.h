#pragma once

namespace daypaper::platform {

// Loads the font configuration on a helper thread. Started before the application
// object, it runs while the display connection is made; the first text layout would
// otherwise wait for it. Only a head start: fontconfig loads it again on demand if
// the helper cannot run.
void warmUpFontConfiguration();

}  // namespace daypaper::platform
