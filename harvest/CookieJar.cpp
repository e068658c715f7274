/*
 * Parses Set-Cookie headers, fills in missing paths and hands the cookies to Qt's jar, which calls
 * back insertCookie() for each one it accepts.
 */
#include "harvest/CookieJar.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>

namespace daypaper::harvest {

namespace {

// RFC 6265, 5.1.4.
QString defaultPath(const QUrl& url) {
    const QString path = url.path();
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    // "/a/b/c" gives "/a/b"; "/a", whose only slash is at 0, gives "/".
    if (!path.startsWith(u'/') || lastSlash <= 0) {
        return QStringLiteral("/");
    }
    return path.left(lastSlash);
}

}  // namespace

void CookieJar::storeFromReply(const QByteArray& setCookie, const QUrl& url) {
    QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(setCookie);
    for (QNetworkCookie& cookie : cookies) {
        if (cookie.path().isEmpty()) {
            // Done before setCookiesFromUrl(), which would otherwise put in Qt's own default path.
            cookie.setPath(defaultPath(url));
        }
    }
    setCookiesFromUrl(cookies, url);
}

bool CookieJar::insertCookie(const QNetworkCookie& cookie) {
    const bool expired =
        !cookie.isSessionCookie() && cookie.expirationDate() <= QDateTime::currentDateTimeUtc();
    if (!expired) {
        // allCookies() returns a copy, so the replacement, made in place to keep its position, has
        // to be written back.
        QList<QNetworkCookie> cookies = allCookies();
        for (QNetworkCookie& stored : cookies) {
            if (stored.hasSameIdentifier(cookie)) {
                stored = cookie;
                setAllCookies(cookies);
                return true;
            }
        }
    }
    // A new cookie goes last; an expired one removes its namesake.
    return QNetworkCookieJar::insertCookie(cookie);
}

}  // namespace daypaper::harvest
