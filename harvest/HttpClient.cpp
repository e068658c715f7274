#include "harvest/HttpClient.h"

#include "harvest/CookieJar.h"
#include "harvest/CurlLibrary.h"
#include "harvest/DesktopProxy.h"
#include "harvest/HttpError.h"
#include "harvest/TextDecoding.h"
#include "harvest/TransferLimits.h"
#include "platform/AddressMask.h"
#include "platform/Error.h"
#include "platform/RunDeadline.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QNetworkCookie>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

namespace daypaper::harvest {

namespace {

// Large reads mean fewer callbacks and writes for a picture of several megabytes.
constexpr long kReceiveBufferBytes = 512 * 1024;

CURL* handle(void* curl) { return static_cast<CURL*>(curl); }

struct HeaderList {
    const CurlLibrary& curl;
    curl_slist* list = nullptr;
    void add(const QByteArray& line) { list = curl.slistAppend(list, line.constData()); }
    ~HeaderList() { curl.slistFreeAll(list); }
};

// Clears the handle's options when a call ends, on every path: they point at the
// call's own header list, error buffer and exchange, which end with it. The handle
// keeps its connections for the next call.
struct OptionsOfOneCall {
    const CurlLibrary& curl;
    CURL* handle;
    ~OptionsOfOneCall() { curl.easyReset(handle); }
};

}  // namespace

// One call's state: the reply being read and where its body goes.
struct HttpClient::Exchange {
    QIODevice* stream = nullptr;  // stream form; else the body is collected in text
    QByteArray text;
    QByteArray errorBody;
    CookieJar* cookies = nullptr;
    QUrl url;
    qint64 sizeLimit = kPageSizeLimit;
    // What a callback raised; libcurl is told to stop and it is raised again after.
    std::exception_ptr failure;

    int status = 0;
    QByteArray statusLine;
    QByteArray contentType;
    QByteArray location;
    qint64 contentLength = -1;
    qint64 received = 0;

    void beginReply(const QByteArray& line) {
        statusLine = line;
        const QList<QByteArray> parts = line.split(' ');
        status = parts.value(1).toInt();
        // libcurl passes interim replies by; only "100 Continue" is one we accept.
        if (status / 100 == 1 && status != 100) {
            throw HttpError(status, QString::fromLatin1(line), {});
        }
        contentType.clear();
        location.clear();
        contentLength = -1;
        received = 0;
        errorBody.clear();
    }

    void refuseOverLimit(qint64 size) const {
        if (size > sizeLimit) {
            throw Error(QStringLiteral("The reply is larger than %1 bytes").arg(sizeLimit));
        }
    }

    bool isRedirect() const { return status / 100 == 3 && status != 304 && !location.isEmpty(); }
    bool isSuccess() const { return status / 100 == 2; }

    void header(const QByteArray& name, const QByteArray& value) {
        const QByteArray key = name.trimmed().toLower();
        if (key == "set-cookie") {
            cookies->storeFromReply(value, url);
        } else if (key == "content-type") {
            contentType = value;
        } else if (key == "location") {
            location = value;
        } else if (key == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            contentLength = ok ? length : -1;
            if (!isRedirect()) {
                refuseOverLimit(contentLength);
            }
        }
    }

    void body(const char* data, size_t size) {
        if (isRedirect()) {
            return;  // thrown away
        }
        received += qint64(size);
        refuseOverLimit(received);
        if (!isSuccess()) {
            errorBody.append(data, qsizetype(size));
        } else if (stream) {
            if (stream->write(data, qint64(size)) != qint64(size)) {
                throw Error(QStringLiteral("Cannot write the reply: %1").arg(stream->errorString()));
            }
        } else {
            text.append(data, qsizetype(size));
        }
    }
};

namespace {

// Runs one callback's work. Nothing may unwind through libcurl: an error is kept
// for after the transfer, and a count other than the one handed in stops it.
template <class Work>
size_t callback(void* user, size_t handled, Work work) {
    auto* exchange = static_cast<HttpClient::Exchange*>(user);
    try {
        work(*exchange);
        return handled;
    } catch (...) {
        exchange->failure = std::current_exception();
        return handled == 0 ? 1 : 0;
    }
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    return callback(user, size * count, [&](HttpClient::Exchange& exchange) {
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        if (line.startsWith("HTTP/")) {
            exchange.beginReply(line);
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            exchange.header(line.left(colon), line.mid(colon + 1).trimmed());
        }
    });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    return callback(user, size * count,
                    [&](HttpClient::Exchange& exchange) { exchange.body(data, size * count); });
}

// Takes back what a failed call wrote into stream: its size and position as they were.
void cutBack(QIODevice& stream, qint64 size, qint64 position) {
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        buffer->buffer().truncate(size);
    } else if (auto* file = qobject_cast<QFileDevice*>(&stream)) {
        file->resize(size);
    }
    stream.seek(position);
}

QByteArray& authoritiesOfNewClients() {
    static QByteArray pemFile;
    return pemFile;
}

std::chrono::seconds& lowSpeedTimeOfNewClients() {
    static std::chrono::seconds time(kLowSpeedSeconds);
    return time;
}

// The settings' proxy, set by the window while its workers' clients read it.
std::mutex& proxyOfNewClientsLock() {
    static std::mutex lock;
    return lock;
}

std::optional<QByteArray>& proxyOfNewClients() {
    static std::optional<QByteArray> proxy;
    return proxy;
}

std::optional<QByteArray> currentProxyOfNewClients() {
    const std::lock_guard guard(proxyOfNewClientsLock());
    return proxyOfNewClients();
}

std::atomic<bool> desktopProxyOfNewClients{true};

}  // namespace

QString HttpClient::withoutProxyPasswords(const QString& text) const {
    QStringList proxies;
    if (proxy_) {
        proxies << QString::fromUtf8(*proxy_);
    }
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        proxies << qEnvironmentVariable(name);
    }
    return platform::withoutUserInfoOf(text, proxies);
}

HttpClient::HttpClient()
    : lowSpeedTime_(lowSpeedTimeOfNewClients()),
      pageTimeLimit_(std::chrono::seconds(kPageTimeLimitSeconds)),
      pictureTimeLimit_(std::chrono::seconds(kPictureTimeLimitSeconds)),
      testAuthorities_(authoritiesOfNewClients()),
      proxy_(currentProxyOfNewClients()),
      desktopProxyPending_(!proxy_ && desktopProxyOfNewClients),
      cookies_(std::make_unique<CookieJar>()) {}

void HttpClient::setProxy(std::optional<QByteArray> proxy) {
    const std::lock_guard guard(proxyOfNewClientsLock());
    proxyOfNewClients() = std::move(proxy);
}

void HttpClient::followProxyOfNewClients() { proxyChanged_ = true; }

void HttpClient::setDesktopProxyLookedUp(bool lookedUp) { desktopProxyOfNewClients = lookedUp; }

void HttpClient::setCertificateAuthoritiesOfNewClientsForTests(const QString& pemFile) {
    authoritiesOfNewClients() = QFile::encodeName(pemFile);
}

void HttpClient::setLowSpeedTimeOfNewClientsForTests(std::chrono::seconds time) {
    lowSpeedTimeOfNewClients() = time;
}

HttpClient::~HttpClient() {
    if (curl_) {
        curlLibrary().easyCleanup(handle(curl_));
    }
}

void HttpClient::setCertificateAuthoritiesForTests(const QString& pemFile) {
    const std::lock_guard guard(lock_);
    testAuthorities_ = QFile::encodeName(pemFile);
}

void HttpClient::setLowSpeedTime(std::chrono::seconds time) {
    const std::lock_guard guard(lock_);
    lowSpeedTime_ = time;
}

void HttpClient::setTimeLimits(std::chrono::milliseconds page, std::chrono::milliseconds picture) {
    const std::lock_guard guard(lock_);
    pageTimeLimit_ = page;
    pictureTimeLimit_ = picture;
}

QByteArray HttpClient::cookieHeader(const QUrl& url) const {
    // Longer paths first, equal paths in the order they were stored (RFC 6265);
    // secure cookies are left out for plain http.
    QByteArrayList pairs;
    for (const QNetworkCookie& cookie : cookies_->cookiesForUrl(url)) {
        pairs << cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return pairs.join("; ");
}

void HttpClient::perform(const QUrl& url, const QByteArray& address, Exchange& exchange,
                         std::chrono::steady_clock::time_point deadline) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const milliseconds left = duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
        throw Error(QStringLiteral("The reply did not arrive in time"));
    }
    const CurlLibrary& library = curlLibrary();
    if (!curl_) {
        curl_ = library.easyInit();
        if (!curl_) {
            throw Error(QStringLiteral("Could not create the HTTP client"));
        }
    }
    CURL* curl = handle(curl_);
    exchange.url = url;
    exchange.status = 0;
    exchange.failure = nullptr;

    HeaderList headers{library};
    headers.add(QByteArray("Accept: ") + kAccept);
    headers.add(QByteArray("User-Agent: ") + kUserAgent);
    const QByteArray cookie = cookieHeader(url);
    if (!cookie.isEmpty()) {
        headers.add("Cookie: " + cookie);
    }

    char message[CURL_ERROR_SIZE] = {};
    // Declared after what the options point at, so that it clears them first.
    const OptionsOfOneCall options{library, curl};
    library.easySetopt(curl, CURLOPT_URL, address.constData());
    library.easySetopt(curl, CURLOPT_HTTPGET, 1L);
    library.easySetopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    library.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The peer's certificate and host name are always verified, against the system's
    // store (and, in tests only, a test authority).
    library.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    library.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!testAuthorities_.isEmpty()) {
        library.easySetopt(curl, CURLOPT_CAINFO, testAuthorities_.constData());
    }
    library.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    library.easySetopt(curl, CURLOPT_PATH_AS_IS, 1L);
    library.easySetopt(curl, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
    // The settings' proxy first, then the environment's (libcurl reads it), then the
    // desktop's, once.
    if (proxyChanged_.exchange(false)) {
        proxy_ = currentProxyOfNewClients();
        desktopProxyPending_ = !proxy_ && desktopProxyOfNewClients;
    }
    if (std::exchange(desktopProxyPending_, false) && !environmentNamesProxy(url.toString())) {
        proxy_ = desktopProxy(url.toString());
    }
    if (proxy_) {
        // An empty address turns proxies off, the environment's too.
        library.easySetopt(curl, CURLOPT_PROXY, proxy_->constData());
    }
    library.easySetopt(curl, CURLOPT_HTTPHEADER, headers.list);
    library.easySetopt(curl, CURLOPT_MAXCONNECTS, 1L);
    library.easySetopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    library.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    library.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    library.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    library.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, long(lowSpeedTime_.count()));
    library.easySetopt(curl, CURLOPT_TIMEOUT_MS, long(left.count()));
    library.easySetopt(curl, CURLOPT_ERRORBUFFER, message);
    library.easySetopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    library.easySetopt(curl, CURLOPT_HEADERDATA, &exchange);
    library.easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    library.easySetopt(curl, CURLOPT_WRITEDATA, &exchange);

    const CURLcode rc = library.easyPerform(curl);
    if (exchange.failure) {
        std::rethrow_exception(exchange.failure);
    }
    if (rc != CURLE_OK) {
        // libcurl may repeat a proxy's address, password and all.
        throw Error(
            withoutProxyPasswords(QString::fromUtf8(message[0] ? message : library.easyStrerror(rc))));
    }
}

void HttpClient::run(const QString& address, Exchange& exchange, std::chrono::milliseconds timeLimit) {
    exchange.cookies = cookies_.get();
    // One limit for the call, its redirects included, within the run's.
    const auto now = std::chrono::steady_clock::now();
    const auto runEnds = platform::runDeadline();
    if (now >= runEnds) {
        throw Error(QStringLiteral("The run's time is up: it ends before its service's time limit"));
    }
    const auto deadline = std::min(now + timeLimit, runEnds);
    // The first request goes out with the caller's bytes; QUrl only resolves redirect
    // targets and reads scheme, host and user information.
    QUrl url(address);
    QByteArray target = address.toUtf8();
    for (int redirects = 0;;) {
        if (!url.userInfo().isEmpty()) {
            throw Error(QStringLiteral("An address with user information is not fetched: %1")
                            .arg(url.toString(QUrl::RemoveUserInfo)));
        }
        perform(url, target, exchange, deadline);
        if (exchange.isRedirect()) {
            if (++redirects >= kRedirectMaximum) {
                throw HttpError(
                    exchange.status,
                    QStringLiteral("too many redirects (%1)").arg(QString::fromLatin1(exchange.statusLine)),
                    {});
            }
            const bool fromTls = url.scheme() == QLatin1String("https");
            url = url.resolved(QUrl::fromEncoded(exchange.location));
            // http may move up to https, never down, and to nothing else.
            const bool toTls = url.scheme() == QLatin1String("https");
            if (!toTls && (fromTls || url.scheme() != QLatin1String("http"))) {
                throw Error(QStringLiteral("Redirect refused: %1 is not %2")
                                .arg(url.toString(QUrl::RemoveUserInfo),
                                     fromTls ? QStringLiteral("https") : QStringLiteral("http or https")));
            }
            target = url.toEncoded();
            continue;
        }
        if (!exchange.isSuccess()) {
            throw HttpError(exchange.status, QString::fromLatin1(exchange.statusLine),
                            decodeReplyText(exchange.errorBody, exchange.contentType));
        }
        return;
    }
}

QString HttpClient::get(const QString& url) {
    std::lock_guard guard(lock_);
    Exchange exchange;
    run(url, exchange, pageTimeLimit_);
    return decodeReplyText(exchange.text, exchange.contentType);
}

QByteArray HttpClient::get(const QString& url, QIODevice& stream) {
    std::lock_guard guard(lock_);
    const qint64 startPos = stream.pos();
    const qint64 startSize = stream.size();
    Exchange exchange;
    exchange.stream = &stream;
    exchange.sizeLimit = kPictureSizeLimit;
    try {
        run(url, exchange, pictureTimeLimit_);
    } catch (...) {
        cutBack(stream, startSize, startPos);
        throw;
    }
    return exchange.contentType;
}

}  // namespace daypaper::harvest
