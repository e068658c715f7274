#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace daypaper::test {

// A SOCKS5 proxy on 127.0.0.1 (port 0: one of its own) that takes CONNECT without
// authentication, to an IPv4 address or a host name, relays the bytes both ways and
// records each target as "host:port".
class SocksProxy {
public:
    SocksProxy();
    ~SocksProxy();
    SocksProxy(const SocksProxy&) = delete;
    SocksProxy& operator=(const SocksProxy&) = delete;

    quint16 port() const { return port_; }
    QByteArrayList targets();

private:
    void acceptLoop();
    void serve(int client);

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    QByteArrayList targets_;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace daypaper::test
