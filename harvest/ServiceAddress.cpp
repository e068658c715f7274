/*
 * The build must define the macro as a string literal.
 */
#include "harvest/ServiceAddress.h"

namespace daypaper::harvest {

QString serviceBaseAddress() { return QStringLiteral(DAYPAPER_SERVICE_BASE_URL); }

}  // namespace daypaper::harvest
