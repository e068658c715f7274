#pragma once

#include <QLoggingCategory>

namespace daypaper::threads {

Q_DECLARE_LOGGING_CATEGORY(lcWorker)  // "daypaper.worker": how workers end

}  // namespace daypaper::threads
