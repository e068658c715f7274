/*
 * Defines each logging category once; QtInfoMsg keeps debug messages off until rules enable them.
 */
#include "harvest/Log.h"

namespace daypaper::harvest {

Q_LOGGING_CATEGORY(lcHarvest, "daypaper.harvest", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDownload, "daypaper.download", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWallpaper, "daypaper.wallpaper", QtInfoMsg)

}  // namespace daypaper::harvest
