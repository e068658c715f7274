#include "harvest/DesktopProxy.h"

#include "harvest/Log.h"
#include "platform/AddressMask.h"
#include "platform/LogText.h"
#include "platform/RunDeadline.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace daypaper::harvest {

const char* environmentProxyName(const QString& address) {
    const bool https = address.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    const QList<const char*> names =
        https ? QList<const char*>{"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}
              : QList<const char*>{"http_proxy", "all_proxy", "ALL_PROXY"};
    const auto named = std::find_if(names.begin(), names.end(),
                                    [](const char* name) { return !qEnvironmentVariableIsEmpty(name); });
    return named == names.end() ? nullptr : *named;
}

bool environmentNamesProxy(const QString& address) { return environmentProxyName(address) != nullptr; }

void nameDesktopSessionForProxyLookUp() {
    if (qEnvironmentVariableIsSet("DESKTOP_SESSION")) {
        return;
    }
    static const QStringList gnomeSettings{QStringLiteral("GNOME"),      QStringLiteral("Unity"),
                                           QStringLiteral("Budgie"),     QStringLiteral("Pantheon"),
                                           QStringLiteral("X-Cinnamon"), QStringLiteral("MATE")};
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    if (std::any_of(desktops.begin(), desktops.end(), [](const QString& desktop) {
            return gnomeSettings.contains(desktop, Qt::CaseInsensitive);
        })) {
        qputenv("DESKTOP_SESSION", "gnome");
    }
}

namespace {

// Set once a look-up has not ended in time: libproxy serves one look-up at a time, so
// every later one would wait behind it.
std::atomic<bool> lookUpHung{false};

// The desktop's proxies for address, or nothing when the look-up has not ended within
// the wait. libproxy has no time limit of its own for a PAC script or WPAD: the look-up
// runs on a thread of its own, which is left behind (the process ends without it).
std::optional<QList<QNetworkProxy>> systemProxies(const QString& address) {
    if (lookUpHung) {
        return std::nullopt;
    }
    auto found = std::make_shared<std::promise<QList<QNetworkProxy>>>();
    std::future<QList<QNetworkProxy>> answer = found->get_future();
    std::thread([found, address] {
        try {
            found->set_value(QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(address))));
        } catch (...) {
            found->set_exception(std::current_exception());
        }
    }).detach();
    const std::chrono::milliseconds wait = platform::withinRun(kDesktopProxyWait);
    if (answer.wait_for(wait) != std::future_status::ready) {
        lookUpHung = true;
        qCWarning(lcHarvest).noquote()
            << "the desktop's proxy was not found within" << wait.count() << "ms (a PAC script or WPAD"
            << "that does not answer?): connecting directly";
        return std::nullopt;
    }
    return answer.get();
}

}  // namespace

bool sessionNamesDesktop() {
    const char* const names[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"};
    return std::any_of(std::begin(names), std::end(names),
                       [](const char* name) { return !qEnvironmentVariableIsEmpty(name); });
}

std::optional<QByteArray> desktopProxy(const QString& address) {
    // libproxy knows a desktop's settings only by these variables, and without one
    // answers "direct": it is not asked, and its modules (a PAC runner loads a whole
    // JavaScript engine) are not loaded for nothing.
    if (!sessionNamesDesktop()) {
        return std::nullopt;
    }
    const std::optional<QList<QNetworkProxy>> found = systemProxies(address);
    if (!found) {
        return std::nullopt;
    }
    const QList<QNetworkProxy>& proxies = *found;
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
