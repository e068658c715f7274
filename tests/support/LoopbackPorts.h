#pragma once

#include <QtGlobal>

class QProcess;

namespace daypaper::test {

// A port on 127.0.0.1 nobody listens on now, for a helper process to take right after.
quint16 freePort();

// Whether something on 127.0.0.1 accepts connections at port.
bool accepts(quint16 port);

// Waits until helper, just started, accepts connections at port; raises an error naming
// it when it ends first or takes more than five seconds.
void waitUntilAccepting(const QProcess& helper, quint16 port, const char* name);

}  // namespace daypaper::test
