#pragma once

#include <QString>

namespace daypaper::platform {

// The user's folder of settings: ${XDG_CONFIG_HOME:-$HOME/.config}.
QString configHome();

// The program's folder of settings: configHome()/daypaper.
QString configFolder();

// The program's folder of what it remembers between runs:
// ${XDG_STATE_HOME:-$HOME/.local/state}/daypaper.
QString stateFolder();

}  // namespace daypaper::platform
