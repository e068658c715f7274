#pragma once

#include <QString>
#include <QStringList>

namespace daypaper::app {

// What ${XDG_CONFIG_HOME:-~/.config}/daypaper/daypaper.conf says. The file is only
// read, never written.

// The service's base address: [service] address= when it holds an http:// or
// https:// address without a final "/", else compiledIn. An invalid value is ignored
// with a warning on stderr.
QString serviceBaseAddress(const QString& compiledIn);

// Whether address can serve as the base address: http or https, a host, no user
// information, query or fragment, and no final "/".
bool isServiceBaseAddress(const QString& address);

// The user's own wallpaper command, [wallpaper] command=, split into words as a shell
// would (quotes and backslashes), with no substitution of any kind; empty when not
// set. A value or a file that cannot be read that way is ignored with a warning on
// stderr.
QStringList wallpaperCommand();

}  // namespace daypaper::app
