#pragma once

#include <QString>

namespace daypaper::app {

// The service's base address: [service] address= of
// ${XDG_CONFIG_HOME:-~/.config}/daypaper/daypaper.conf when it holds an http:// or
// https:// address without a final "/", else compiledIn. An invalid value is ignored
// with a warning on stderr. The file is only read, never written.
QString serviceBaseAddress(const QString& compiledIn);

// Whether address can serve as the base address: http or https, a host, no user
// information, query or fragment, and no final "/".
bool isServiceBaseAddress(const QString& address);

}  // namespace daypaper::app
