#pragma once

#include <QtGlobal>

#include <functional>

class QProcess;

namespace daypaper::test {

// A port on 127.0.0.1 nobody listens on now, chosen at random below the range the
// system hands out for port 0, so that no stand-in of another test bound to port 0 can
// take it before a helper process does.
quint16 freePort();

// Starts a helper process on a free port: start(port) starts it; when it ends before
// it accepts connections (another helper took that port first), it is started again on
// another, a few times at most. Returns the port it accepts connections at.
quint16 startOnAFreePort(QProcess& helper, const std::function<void(quint16)>& start, const char* name);

// Whether something on 127.0.0.1 accepts connections at port.
bool accepts(quint16 port);

// Waits until helper, just started, accepts connections at port; raises an error naming
// it when it ends first or takes more than five seconds.
void waitUntilAccepting(const QProcess& helper, quint16 port, const char* name);

}  // namespace daypaper::test
