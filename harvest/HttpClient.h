#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class QIODevice;
class QUrl;

namespace daypaper::harvest {

class CookieJar;

// The one HTTP client: http and https GET requests, https verified against
// the system's certificate store, with exactly the headers Host, Accept, User-Agent
// and Cookie, never credentials; the address sent as the caller passes it; cookies
// kept in memory for the program's life, Secure ones sent over https only; redirects
// followed by our own loop, from http to https but never back; one connection kept
// open between calls; replies bounded in size, speed and time (TransferLimits.h). A proxy is
// taken from the environment as the curl command takes it (http_proxy, https_proxy or
// HTTPS_PROXY, all_proxy, no_proxy), unless one is set for the program (setProxy);
// https goes through it by CONNECT, verified as without it. Calls are served one at a
// time. Every failure is raised and leaves the client usable; a
// failure caused by the status is an HttpError. No call goes on past the run's deadline
// (platform/RunDeadline.h), and a call made after it fails at once.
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
    // The reply body written into stream from its position at the start of the call,
    // as it arrives; returns the reply's Content-Type. A write the stream refuses fails
    // the call. A failed call leaves a buffer's or a file's size and position as they
    // were.
    QByteArray get(const QString& url, QIODevice& stream);

    // How long a reply may arrive slower than kLowSpeedBytesPerSecond before the call
    // fails (kLowSpeedSeconds unless set).
    void setLowSpeedTime(std::chrono::seconds time);

    // How long a page and a picture may take in all (kPageTimeLimitSeconds and
    // kPictureTimeLimitSeconds unless set); a call that takes longer fails.
    void setTimeLimits(std::chrono::milliseconds page, std::chrono::milliseconds picture);

    // The proxy of every client made from now on, from the settings: its address
    // (credentials in it go to the proxy only), or empty for none at all; nothing
    // means the environment's, and without one there the desktop's (looked up at the
    // client's first call, on the thread that makes it: never the window's).
    static void setProxy(std::optional<QByteArray> proxy);
    // This client's next call takes the proxy set for new clients since, as a new
    // client would (the settings changed while the program runs). Any thread.
    void followProxyOfNewClients();
    // Whether clients made from now on look the desktop's proxy up; the tests turn it
    // off but where they test it.
    static void setDesktopProxyLookedUp(bool lookedUp);

    // Trusts the certificate authorities in pemFile as well as the system's; for tests
    // against a service with a test CA. The program trusts the system's store only.
    void setCertificateAuthoritiesForTests(const QString& pemFile);
    // The same for every client made from now on; only the program built for the
    // end-to-end tests calls it.
    static void setCertificateAuthoritiesOfNewClientsForTests(const QString& pemFile);
    // The low-speed time of every client made from now on; only the program built for
    // the end-to-end tests calls it, so that a stalled transfer fails in seconds.
    static void setLowSpeedTimeOfNewClientsForTests(std::chrono::seconds time);

    // One call's reply state; the transport's callbacks fill it.
    struct Exchange;

private:
    void run(const QString& address, Exchange& exchange, std::chrono::milliseconds timeLimit);
    void perform(const QUrl& url, const QByteArray& address, Exchange& exchange,
                 std::chrono::steady_clock::time_point deadline);
    QByteArray cookieHeader(const QUrl& url) const;
    // text with the user information of every proxy this client may use masked.
    QString withoutProxyPasswords(const QString& text) const;

    std::mutex lock_;
    void* curl_ = nullptr;
    std::chrono::seconds lowSpeedTime_;
    std::chrono::milliseconds pageTimeLimit_;
    std::chrono::milliseconds pictureTimeLimit_;
    QByteArray testAuthorities_;
    std::optional<QByteArray> proxy_;
    bool desktopProxyPending_;  // the desktop's proxy is still to be looked up
    std::atomic<bool> proxyChanged_{false};
    std::unique_ptr<CookieJar> cookies_;
};

}  // namespace daypaper::harvest
