#pragma once

#include <QString>

namespace daypaper::platform {

// The program's folder of settings: ${XDG_CONFIG_HOME:-$HOME/.config}/daypaper.
QString configFolder();

}  // namespace daypaper::platform
