#pragma once

#include <QUrl>

#include <functional>

namespace daypaper::ui {

// Hands an address to the desktop's default handler (a web browser for http). The
// result is not examined. Tests put a recorder in place of the desktop; null
// restores it.
void openAddress(const QUrl& address);
void setAddressOpener(std::function<void(const QUrl&)> opener);

}  // namespace daypaper::ui
