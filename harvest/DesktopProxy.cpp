#include "harvest/DesktopProxy.h"

#include "harvest/Log.h"
#include "platform/AddressMask.h"
#include "platform/LogText.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

#include <algorithm>

namespace daypaper::harvest {

bool environmentNamesProxy(const QString& address) {
    const bool https = address.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    const QList<const char*> names =
        https ? QList<const char*>{"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}
              : QList<const char*>{"http_proxy", "all_proxy", "ALL_PROXY"};
    return std::any_of(names.begin(), names.end(),
                       [](const char* name) { return !qEnvironmentVariableIsEmpty(name); });
}

std::optional<QByteArray> desktopProxy(const QString& address) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(address)));
    for (const QNetworkProxy& proxy : proxies) {
        QString scheme;
        switch (proxy.type()) {
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
            scheme = QStringLiteral("http");
            break;
        case QNetworkProxy::Socks5Proxy:
            // The proxy resolves the service's name, as a desktop's SOCKS setting means.
            scheme = QStringLiteral("socks5h");
            break;
        default:
            continue;  // a direct connection, or one libcurl cannot make
        }
        if (proxy.hostName().isEmpty()) {
            continue;
        }
        QUrl url;
        url.setScheme(scheme);
        url.setHost(proxy.hostName());
        url.setPort(proxy.port() > 0 ? int(proxy.port()) : -1);
        url.setUserName(proxy.user());
        url.setPassword(proxy.password());
        const QByteArray encoded = url.toEncoded();
        qCInfo(lcHarvest).noquote() << "using the desktop's proxy:"
                                    << platform::logText(
                                           platform::withoutUserInfo(QString::fromLatin1(encoded)));
        return encoded;
    }
    return std::nullopt;
}

}  // namespace daypaper::harvest
