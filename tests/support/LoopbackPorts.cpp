#include "tests/support/LoopbackPorts.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace daypaper::test {

namespace {

sockaddr_in loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

quint16 freePort() {
    for (;;) {
        // Below 32768, where Linux begins the ports it gives for port 0.
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port);
        // The socket is bound but never listens, so closing it leaves nothing behind that would
        // keep the helper from binding the same port.
        const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (free) {
            return port;
        }
    }
}

quint16 startOnAFreePort(QProcess& helper, const std::function<void(quint16)>& start, const char* name) {
    for (int attempt = 1;; ++attempt) {
        const quint16 port = freePort();
        start(port);
        try {
            waitUntilAccepting(helper, port, name);
            return port;
        } catch (const std::runtime_error&) {
            // A helper that still runs has not lost its port, so its error goes to the caller at
            // once, as does the fifth failure.
            if (attempt == 5 || helper.state() != QProcess::NotRunning) {
                throw;
            }
            helper.waitForFinished();  // it lost the port: another one
        }
    }
}

bool accepts(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void waitUntilAccepting(const QProcess& helper, quint16 port, const char* name) {
    for (int tries = 0; !accepts(port); ++tries) {
        // 500 pauses of 10 ms make up the five seconds.
        if (tries == 500 || helper.state() == QProcess::NotRunning) {
            throw std::runtime_error(std::string(name) + " did not start");
        }
        QThread::msleep(10);
    }
}

}  // namespace daypaper::test
