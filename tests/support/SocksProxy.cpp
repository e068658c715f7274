#include "tests/support/SocksProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace daypaper::test {

namespace {

// TCP may deliver a message in pieces, so this goes on until size bytes are there; false when the
// peer ends first. A size of 0 succeeds without reading.
bool readExactly(int fd, unsigned char* into, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::recv(fd, into + done, size - done, 0);
        if (got <= 0) return false;
        done += std::size_t(got);
    }
    return true;
}

bool sendAll(int fd, const unsigned char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the whole test program.
        const ssize_t sent = ::send(fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += std::size_t(sent);
    }
    return true;
}

// Connects to host (a dotted address or a name) at port; -1 when it cannot.
int connectTo(const QByteArray& host, quint16 port) {
    addrinfo hints{};
    // IPv4 only, to match the socket made below; just the first address found is tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
    ::freeaddrinfo(found);
    if (!connected) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SocksProxy::SocksProxy() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 here, so bind() picks a free one and getsockname() reads back which.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the SOCKS stand-in cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, since acceptLoop() uses the listener at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

SocksProxy::~SocksProxy() {
    // The order matters: the flag and the shutdown end acceptLoop(), and once it is joined no
    // socket or thread can be added. The lock is released before the serving threads are joined,
    // because serve() takes it to note its target and would otherwise wait forever.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
        const std::lock_guard lock(mutex_);
        for (const int fd : sockets_)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& thread : threads_)
        thread.join();
    ::close(listener_);
}

QByteArrayList SocksProxy::targets() {
    const std::lock_guard lock(mutex_);
    return targets_;
}

void SocksProxy::acceptLoop() {
    while (!stopping_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const std::lock_guard lock(mutex_);
        sockets_.push_back(client);
        threads_.emplace_back([this, client] { serve(client); });
    }
}

void SocksProxy::serve(int client) {
    // Greeting: version 5 and its methods; "no authentication" is chosen.
    std::array<unsigned char, 262> buffer{};
    // The second byte counts the methods that follow, so at most 2 + 255 = 257 bytes are used.
    if (!readExactly(client, buffer.data(), 2) || buffer[0] != 5 ||
        !readExactly(client, buffer.data() + 2, buffer[1])) {
        return;
    }
    const std::array<unsigned char, 2> chosen{5, 0};
    // The request: version, CONNECT, reserved, address type, address, port.
    if (!sendAll(client, chosen.data(), chosen.size()) || !readExactly(client, buffer.data(), 4) ||
        buffer[1] != 1) {
        return;
    }
    QByteArray host;
    // Type 1 is four address bytes, type 3 a length byte and a name. A name is kept as sent, so
    // targets() shows when the client left resolving it to the proxy.
    if (buffer[3] == 1) {
        if (!readExactly(client, buffer.data(), 4)) return;
        host = QByteArray::number(buffer[0]) + '.' + QByteArray::number(buffer[1]) + '.' +
               QByteArray::number(buffer[2]) + '.' + QByteArray::number(buffer[3]);
    } else if (buffer[3] == 3) {
        if (!readExactly(client, buffer.data(), 1)) return;
        const std::size_t size = buffer[0];
        if (!readExactly(client, buffer.data(), size)) return;
        host = QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(size));
    } else {
        return;
    }
    if (!readExactly(client, buffer.data(), 2)) return;
    // High byte first: 0x1F, 0x90 gives 8080.
    const auto port = quint16(buffer[0] << 8 | buffer[1]);
    {
        // Noted before connecting, so a target that cannot be reached is listed too.
        const std::lock_guard lock(mutex_);
        targets_ << host + ':' + QByteArray::number(port);
    }
    const int server = connectTo(host, port);
    // The second byte is 0 for success or 5 for a refused connection, sent for every failure to
    // connect.
    const std::array<unsigned char, 10> reply{
        5, static_cast<unsigned char>(server < 0 ? 5 : 0), 0, 1, 127, 0, 0, 1, 0, 0};
    if (!sendAll(client, reply.data(), reply.size()) || server < 0) {
        if (server >= 0) ::close(server);
        return;
    }
    // Relays until either side ends.
    std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
    std::array<unsigned char, 16384> relay{};
    // The 200 ms limit lets an idle relay look at stopping_ again; after a timeout no revents are
    // set and both sides are skipped.
    while (!stopping_ && ::poll(ends.data(), ends.size(), 200) >= 0) {
        bool open = true;
        for (std::size_t side = 0; side < ends.size() && open; ++side) {
            // A hang-up or error also goes to recv(), which hands over remaining data first and
            // then returns 0 or less, ending the relay.
            if (!(ends[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = ::recv(ends[side].fd, relay.data(), relay.size(), 0);
            open = got > 0 && sendAll(ends[1 - side].fd, relay.data(), std::size_t(got));
        }
        if (!open) break;
    }
    ::close(server);
}

}  // namespace daypaper::test
