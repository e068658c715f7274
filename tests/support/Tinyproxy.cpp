#include "tests/support/Tinyproxy.h"

#include "tests/support/LoopbackPorts.h"

#include <QFile>

#include <stdexcept>

namespace daypaper::test {

Tinyproxy::Tinyproxy(const Options& options) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    port_ = startOnAFreePort(
        process_,
        [&](quint16 port) {
            QByteArray configuration =
                "Port " + QByteArray::number(port) +
                "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Info\nLogFile \"" +
                QFile::encodeName(dir_.filePath(QStringLiteral("tinyproxy.log"))) + "\"\nAllow " +
                options.allow + "\n";
            if (!options.upstream.isEmpty()) {
                configuration += "Upstream http " + options.upstream + '\n';
            }
            if (!options.user.isEmpty()) {
                configuration += "BasicAuth " + options.user + ' ' + options.password + '\n';
            }
            QFile file(dir_.filePath(QStringLiteral("tinyproxy.conf")));
            if (!file.open(QIODevice::WriteOnly) || file.write(configuration) != configuration.size()) {
                throw std::runtime_error("cannot write tinyproxy.conf");
            }
            file.close();
            process_.start(QStringLiteral("tinyproxy"),
                           {QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()});
        },
        "tinyproxy");
}

Tinyproxy::~Tinyproxy() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

QByteArray Tinyproxy::address(const QByteArray& credentials) const {
    return "http://" + (credentials.isEmpty() ? QByteArray() : credentials + '@') +
           "127.0.0.1:" + QByteArray::number(port_);
}

QString Tinyproxy::log() const {
    QFile file(dir_.filePath(QStringLiteral("tinyproxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace daypaper::test
