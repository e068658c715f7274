#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>

class QBuffer;
class QNetworkCookieJar;
class QUrl;

namespace daypaper::harvest {

// The one HTTP client (idhtp1): plain-http GET requests with exactly the headers
// Host, Accept, User-Agent and Cookie; cookies kept in memory for the program's life;
// redirects followed by our own loop; one connection kept open between calls. Calls
// are served one at a time. Every failure is raised; a failure caused by the status
// is an HttpError.
class HttpClient {
public:
    static constexpr const char* kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    static constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    static constexpr int kRedirectMaximum = 15;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The reply body decoded to text.
    QString get(const QString& url);
    // The reply body written into stream from its position at the start of the call.
    void get(const QString& url, QBuffer& stream);

    // How long a reply may send nothing before the call fails (60 s unless set).
    void setStalledReadTimeout(std::chrono::seconds timeout);

    // One call's reply state; the transport's callbacks fill it.
    struct Exchange;

private:
    void run(const QString& url, Exchange& exchange);
    void perform(const QUrl& url, Exchange& exchange);
    QByteArray cookieHeader(const QUrl& url) const;

    std::mutex lock_;
    void* curl_ = nullptr;
    std::chrono::seconds stalledReadTimeout_{60};
    std::unique_ptr<QNetworkCookieJar> cookies_;
};

}  // namespace daypaper::harvest
