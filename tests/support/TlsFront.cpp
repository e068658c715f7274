#include "tests/support/TlsFront.h"

#include "tests/support/LoopbackPorts.h"

#include <QFile>

#include <stdexcept>

namespace daypaper::test {

TlsFront::TlsFront(quint16 plainPort, const QString& plainHost) {
    const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                        QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=daypaper test CA")});
    openssl(QStringList{QStringLiteral("req")} + key +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                        QStringLiteral("server.csr"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=127.0.0.1")});
    QFile extensions(dir_.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write server.ext");
    extensions.write("subjectAltName = IP:127.0.0.1\n");
    extensions.close();
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
             QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
             QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});

    socat_.setWorkingDirectory(dir_.path());
    socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    port_ = startOnAFreePort(
        socat_,
        [&](quint16 port) {
            socat_.start(QStringLiteral("socat"),
                         {QStringLiteral("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,cert=server.pem,"
                                         "key=server.key,verify=0")
                              .arg(port),
                          QStringLiteral("TCP:%1:%2").arg(plainHost).arg(plainPort)});
        },
        "socat");
}

TlsFront::~TlsFront() {
    socat_.kill();
    socat_.waitForFinished();
}

QString TlsFront::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path);
}

void TlsFront::openssl(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        throw std::runtime_error(("openssl failed: " + process.readAllStandardError()).toStdString());
    }
}

}  // namespace daypaper::test
