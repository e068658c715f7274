/*
 * Looks for signs of a session bus without connecting to it; an address variable that is set but
 * empty counts as unset.
 */
#include "platform/SessionBus.h"

#include <QFileInfo>
#include <QString>

namespace daypaper::platform {

bool sessionBusExpected() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace daypaper::platform
