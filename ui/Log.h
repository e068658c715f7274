#pragma once

#include <QLoggingCategory>

namespace daypaper::ui {

// "daypaper.thumbnails": thumbnails that could not be made or stored, at debug level.
Q_DECLARE_LOGGING_CATEGORY(lcThumbnails)

}  // namespace daypaper::ui
