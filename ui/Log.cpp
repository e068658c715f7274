/*
 * Defines the thumbnail logging category; its debug messages stay off unless logging rules enable
 * them.
 */
#include "ui/Log.h"

namespace daypaper::ui {

Q_LOGGING_CATEGORY(lcThumbnails, "daypaper.thumbnails", QtInfoMsg)

}  // namespace daypaper::ui
