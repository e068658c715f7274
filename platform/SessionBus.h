#pragma once

namespace daypaper::platform {

// Whether the session has a D-Bus session bus to ask: one named in
// DBUS_SESSION_BUS_ADDRESS, or a socket in the runtime folder. Without one, libdbus
// would try to launch a bus of its own.
bool sessionBusExpected();

}  // namespace daypaper::platform
