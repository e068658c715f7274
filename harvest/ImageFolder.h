#pragma once

#include <QString>

namespace daypaper::harvest {

// Where pictures are stored: the folder of the running program file followed by
// "image/", or in a system install the user's data folder followed by "image/".
QString imageFolder();

// Puts folder (ending in "/") in place of the one beside the program, for tests; empty
// restores it.
void setImageFolderOverride(const QString& folder);

}  // namespace daypaper::harvest
