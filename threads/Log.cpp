/*
 * Defines lcWorker; with the QtInfoMsg threshold its debug messages are off by default.
 */
#include "threads/Log.h"

namespace daypaper::threads {

Q_LOGGING_CATEGORY(lcWorker, "daypaper.worker", QtInfoMsg)

}  // namespace daypaper::threads
