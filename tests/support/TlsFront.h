#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace daypaper::test {

// A TLS stand-in of the image service: socat terminates TLS on 127.0.0.1 with a
// certificate for the address 127.0.0.1 (and no host name) issued by a test CA made
// here with openssl, and passes each connection on to a plain server.
class TlsFront {
public:
    explicit TlsFront(quint16 plainPort, const QString& plainHost = QStringLiteral("127.0.0.1"));
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    quint16 port() const { return port_; }
    QString url(const QString& path) const;
    // The test CA's certificate, for a client that is to trust it.
    QString caFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }

private:
    void openssl(const QStringList& arguments);

    QTemporaryDir dir_;
    QProcess socat_;
    quint16 port_ = 0;
};

}  // namespace daypaper::test
