#pragma once

#include <QString>

namespace daypaper::platform {

// Whether the program file at programFile is a system install: one it cannot write
// beside, or one in the system's program folders (/usr/bin, /usr/lib, /usr/libexec),
// which belong to the system and are never written by the program, whoever runs it.
// Its users' data then lives in their own data folder.
bool isSystemInstall(const QString& programFile);

// The user's own data folder of a system install: ${XDG_DATA_HOME:-~/.local/share}/daypaper.
QString userDataFolder();

// The folder where the install keeps the user's catalog: in a system install the
// user's data folder; else share/daypaper beside the program's lib folder when that
// holds one (a per-user install), or the user's data folder.
QString installedCatalogFolder();

// The catalog file the program opens: in a system install, image.db in the user's data
// folder, made from the shipped empty catalog (share/daypaper/image.db of the install)
// the first time; else image.db in the current folder, as given, never created.
QString catalogFile();

}  // namespace daypaper::platform
