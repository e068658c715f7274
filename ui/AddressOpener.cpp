/*
 * Sends an address to the replacement opener when one is set, otherwise to QDesktopServices. The
 * replacement lives in a function static, empty until setAddressOpener() fills it.
 */
#include "ui/AddressOpener.h"

#include <QDesktopServices>

namespace daypaper::ui {

namespace {

std::function<void(const QUrl&)>& opener() {
    static std::function<void(const QUrl&)> instance;
    return instance;
}

}  // namespace

void setAddressOpener(std::function<void(const QUrl&)> replacement) { opener() = std::move(replacement); }

void openAddress(const QUrl& address) {
    if (opener()) {
        opener()(address);
    } else {
        QDesktopServices::openUrl(address);
    }
}

}  // namespace daypaper::ui
