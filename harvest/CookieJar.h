#pragma once

#include <QNetworkCookieJar>

class QUrl;

namespace daypaper::harvest {

// The client's cookies, kept in memory: Qt's jar, with two details of RFC 6265 it
// does not follow. A cookie without a Path gets the request path up to, not
// including, its last "/" (5.1.4); a cookie that replaces one of the same name,
// domain and path keeps the old one's creation time (5.3, 11.3), and so its place
// among cookies of equal path length.
class CookieJar : public QNetworkCookieJar {
public:
    // Stores the cookies of one Set-Cookie header of a reply to url.
    void storeFromReply(const QByteArray& setCookie, const QUrl& url);

protected:
    bool insertCookie(const QNetworkCookie& cookie) override;
};

}  // namespace daypaper::harvest
