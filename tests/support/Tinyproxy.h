#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace daypaper::test {

// A real HTTP proxy, Debian's tinyproxy, on a free port of 127.0.0.1, in the
// foreground with a configuration and a log of its own; stopped when it goes.
class Tinyproxy {
public:
    struct Options {
        QByteArray allow = "127.0.0.1";  // the clients it serves; others get 403
        QByteArray user;                 // with password: Basic authentication required
        QByteArray password;
        QByteArray upstream;  // "host:port" of a proxy it hands every request to
    };

    Tinyproxy() : Tinyproxy(Options{}) {}
    explicit Tinyproxy(const Options& options);
    ~Tinyproxy();
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;

    quint16 port() const { return port_; }
    // Its address, with credentials when given ("http://user:password@127.0.0.1:port").
    QByteArray address(const QByteArray& credentials = {}) const;
    // What it logged so far: each request it served, CONNECTs among them.
    QString log() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

}  // namespace daypaper::test
