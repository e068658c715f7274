#pragma once

#include <QString>

namespace daypaper::platform {

// Makes the folder at path with every missing level above it, each level's new name
// synced into its parent so that it survives a power cut, as a renamed file's does.
// Raises an error naming the level that could not be made or synced; a folder that is
// there already is left as it is.
void makeFolder(const QString& path);

// Syncs the folder at path to disk, so that the names made or renamed in it last.
// Raises an error when it cannot.
void syncFolder(const QString& path);

}  // namespace daypaper::platform
