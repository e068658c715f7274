#include "tests/support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace daypaper::test {

FakeHttpServer::FakeHttpServer(const char* host, quint16 port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host, &address.sin_addr);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("fake server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    host_ = QString::fromLatin1(host);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

FakeHttpServer::~FakeHttpServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (int fd : clients_)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : threads_)
        t.join();
    // Closed only here, so that no descriptor number is reused while in the list.
    for (int fd : clients_)
        ::close(fd);
    ::close(listener_);
}

QString FakeHttpServer::url(const QString& path) const {
    return QStringLiteral("http://%1:%2%3").arg(host_).arg(port_).arg(path);
}

void FakeHttpServer::enqueue(Reply reply) {
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

QByteArray FakeHttpServer::response(const QByteArray& statusLine, const QByteArrayList& headers,
                                    const QByteArray& body) {
    QByteArray bytes = statusLine + "\r\n";
    for (const QByteArray& header : headers)
        bytes += header + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return bytes;
}

std::vector<QByteArray> FakeHttpServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<QByteArray> FakeHttpServer::events() {
    std::lock_guard lock(mutex_);
    return events_;
}

void FakeHttpServer::log(const QByteArray& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

void FakeHttpServer::acceptLoop() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_) return;
            continue;
        }
        ++connections_;
        std::lock_guard lock(mutex_);
        clients_.push_back(fd);
        threads_.emplace_back([this, fd] { serve(fd); });
    }
}

namespace {

bool sendAll(int fd, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

}  // namespace

void FakeHttpServer::serve(int fd) {
    QByteArray pending;
    char chunk[65536];
    for (;;) {
        qsizetype end;
        while ((end = pending.indexOf("\r\n\r\n")) < 0) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            pending.append(chunk, n);
        }
        const QByteArray request = pending.left(end + 4);
        pending.remove(0, end + 4);
        Reply reply;
        bool have = false;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            events_.push_back("request");
            if (!replies_.empty()) {
                reply = std::move(replies_.front());
                replies_.pop_front();
                have = true;
            }
        }
        if (!have) break;
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        if (reply.heldUntil.valid()) reply.heldUntil.wait_for(std::chrono::seconds(30));
        // Logged before sending: once the client has the reply, the log already has it.
        log("replied");
        bool sending = sendAll(fd, reply.bytes);
        for (int i = 0; sending && i < reply.pieces && !stopping_; ++i) {
            if (reply.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
            sending = sendAll(fd, reply.piece);
        }
        if (reply.close || !sending) break;
    }
    ::shutdown(fd, SHUT_RDWR);
}

}  // namespace daypaper::test
