#pragma once

#include <QLoggingCategory>

namespace daypaper::harvest {

// What a run did and why a step failed, on stderr (the journal under systemd); the
// windows show only what they always showed. Info and above unless QT_LOGGING_RULES
// says otherwise.
Q_DECLARE_LOGGING_CATEGORY(lcHarvest)    // "daypaper.harvest": the look-up
Q_DECLARE_LOGGING_CATEGORY(lcDownload)   // "daypaper.download": the picture
Q_DECLARE_LOGGING_CATEGORY(lcWallpaper)  // "daypaper.wallpaper": the settings and the desktop

}  // namespace daypaper::harvest
