#pragma once

#include <QString>

namespace daypaper::harvest {

// "http://" and the image service's host, without a final "/"; chosen at build time.
QString serviceBaseAddress();

}  // namespace daypaper::harvest
