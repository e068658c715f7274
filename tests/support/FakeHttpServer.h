#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace daypaper::test {

// A scripted HTTP server on 127.0.0.1 with an ephemeral port. Each request (read up
// to its empty line) is answered with the next scripted reply, byte for byte; the
// exact request bytes and the number of connections are recorded. With no reply
// left, the connection is closed.
class FakeHttpServer {
public:
    struct Reply {
        QByteArray bytes;
        bool close = false;  // close the connection after sending
        int delayMs = 0;     // wait before answering
        // After bytes: piece sent pieces times, pauseMs apart (a body that never ends,
        // or one that trickles).
        QByteArray piece{};
        int pieces = 0;
        int pauseMs = 0;
        // When valid, the reply waits until it is made ready (30 s at most).
        std::shared_future<void> heldUntil{};
    };

    // Port 0 takes an ephemeral port.
    explicit FakeHttpServer(const char* address = "127.0.0.1", quint16 port = 0);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    quint16 port() const { return port_; }
    QString url(const QString& path) const;

    void enqueue(Reply reply);
    // A whole reply with Content-Length; headers given as "Name: value" lines.
    static QByteArray response(const QByteArray& statusLine, const QByteArrayList& headers,
                               const QByteArray& body = {});

    std::vector<QByteArray> requests();
    int connections() const { return connections_; }
    // "request" (one was read) and "replied" (its reply is about to be sent), in the
    // order they happened, across connections.
    std::vector<QByteArray> events();

private:
    void acceptLoop();
    void serve(int fd);
    void log(const QByteArray& event);

    int listener_ = -1;
    QString host_;
    quint16 port_ = 0;
    std::atomic<int> connections_ = 0;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<QByteArray> requests_;
    std::vector<QByteArray> events_;
    std::vector<int> clients_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

}  // namespace daypaper::test
