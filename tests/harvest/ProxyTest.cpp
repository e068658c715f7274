// The HTTP client behind a real proxy (tinyproxy on loopback): the environment's
// proxies as the curl command reads them, the program's own setting before them, https
// through CONNECT and still verified, credentials for the proxy only, and a proxy that
// refuses.
#include "harvest/HttpClient.h"
#include "platform/Error.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Guards.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/SocksProxy.h"
#include "tests/support/Tinyproxy.h"
#include "tests/support/TlsFront.h"

#include <gtest/gtest.h>

#include <optional>

using daypaper::Error;
using daypaper::harvest::HttpClient;
using daypaper::test::expectedRequest;
using daypaper::test::FakeHttpServer;
using daypaper::test::headerValue;
using daypaper::test::okReply;
using daypaper::test::Tinyproxy;
using daypaper::test::TlsFront;

namespace {

class Proxy : public ::testing::Test {
protected:
    void TearDown() override { HttpClient::setProxy(std::nullopt); }

    // A client made with the program's proxy setting (nothing: the environment's).
    std::unique_ptr<HttpClient> client(std::optional<QByteArray> setting = std::nullopt) {
        HttpClient::setProxy(std::move(setting));
        auto made = std::make_unique<HttpClient>();
        made->setCertificateAuthoritiesForTests(front.caFile());
        return made;
    }
    bool proxied(const QByteArray& request) { return headerValue(request, "Via").contains("tinyproxy"); }

    daypaper::test::EnvironmentGuard environment;
    FakeHttpServer server;
    TlsFront front{server.port()};
    Tinyproxy proxy;
};

}  // namespace

TEST_F(Proxy, TheEnvironmentsProxiesAreUsedAsCurlUsesThem) {
    const struct {
        const char* variable;
        bool tls;
    } cases[] = {{"http_proxy", false},
                 {"all_proxy", false},
                 {"https_proxy", true},
                 {"HTTPS_PROXY", true},
                 {"all_proxy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + (c.tls ? " https" : " http"));
        daypaper::test::EnvironmentGuard variable;
        variable.set(c.variable, proxy.address());
        server.enqueue({okReply("through")});
        const QString address = c.tls ? front.url("/p") : server.url("/p");
        EXPECT_EQ(client()->get(address), "through");
        const QByteArray request = server.requests().back();
        if (c.tls) {
            EXPECT_TRUE(proxy.log().contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(front.port())))
                << proxy.log().toStdString();
            EXPECT_EQ(request, expectedRequest("/p", front.port())) << "inside the tunnel, the same bytes";
        } else {
            EXPECT_TRUE(proxied(request)) << request.toStdString();
        }
    }
}

TEST_F(Proxy, NoProxyAndTheSettingNoneGoStraightToTheServer) {
    environment.set("http_proxy", proxy.address());
    environment.set("https_proxy", proxy.address());
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "[network] proxy=none" : "no_proxy=127.0.0.1");
        daypaper::test::EnvironmentGuard variable;
        if (!none) variable.set("no_proxy", "127.0.0.1");
        server.enqueue({okReply("direct")});
        server.enqueue({okReply("direct")});
        const auto direct = client(none ? std::optional<QByteArray>("") : std::nullopt);
        EXPECT_EQ(direct->get(server.url("/d")), "direct");
        EXPECT_EQ(direct->get(front.url("/d")), "direct");
        const auto requests = server.requests();
        EXPECT_EQ(requests[requests.size() - 2], expectedRequest("/d", server.port()));
        EXPECT_EQ(requests.back(), expectedRequest("/d", front.port()));
    }
    EXPECT_FALSE(proxy.log().contains("Request")) << proxy.log().toStdString();
}

TEST_F(Proxy, NoProxyNamesAHostByItsName) {
    environment.set("http_proxy", proxy.address());
    environment.set("no_proxy", "example.org,localhost");
    server.enqueue({okReply("direct")});
    EXPECT_EQ(client()->get(QStringLiteral("http://localhost:%1/named").arg(server.port())), "direct");
    const QByteArray request = server.requests().back();
    EXPECT_FALSE(proxied(request)) << request.toStdString();
    EXPECT_EQ(headerValue(request, "Host"), QStringLiteral("localhost:%1").arg(server.port()).toUtf8());
    EXPECT_FALSE(proxy.log().contains("Request")) << proxy.log().toStdString();
}

TEST_F(Proxy, ASocksProxyIsUsedForHttpAndHttps) {
    daypaper::test::SocksProxy socks;
    const QByteArray port = QByteArray::number(socks.port());
    for (const QByteArray& scheme : {QByteArray("socks5"), QByteArray("socks5h")}) {
        SCOPED_TRACE(scheme.toStdString());
        const auto through = client(scheme + "://127.0.0.1:" + port);
        server.enqueue({okReply("plain")});
        server.enqueue({okReply("tunnelled")});
        EXPECT_EQ(through->get(server.url("/s")), "plain");
        EXPECT_EQ(through->get(front.url("/s")), "tunnelled");
    }
    const QByteArray plain = "127.0.0.1:" + QByteArray::number(server.port());
    const QByteArray tunnelled = "127.0.0.1:" + QByteArray::number(front.port());
    EXPECT_EQ(socks.targets(), (QByteArrayList{plain, tunnelled, plain, tunnelled}))
        << "each call went through it, socks5h naming the host itself";
    EXPECT_FALSE(proxy.log().contains("Request")) << "not through the http proxy";
}

TEST_F(Proxy, TheSettingWinsOverTheEnvironment) {
    environment.set("http_proxy", "http://127.0.0.1:" + QByteArray::number(daypaper::test::freePort()));
    server.enqueue({okReply("set")});
    EXPECT_EQ(client(proxy.address())->get(server.url("/s")), "set");
    EXPECT_TRUE(proxied(server.requests().back()));
}

TEST_F(Proxy, CredentialsGoToTheProxyOnly) {
    const Tinyproxy guarded({.allow = "127.0.0.1", .user = "reader", .password = "s3cret", .upstream = {}});
    server.enqueue({okReply("in")});
    server.enqueue({okReply("in")});
    const auto withCredentials = client(guarded.address("reader:s3cret"));
    EXPECT_EQ(withCredentials->get(server.url("/c")), "in");
    EXPECT_EQ(withCredentials->get(front.url("/c")), "in");
    for (const QByteArray& request : server.requests()) {
        EXPECT_FALSE(request.contains("s3cret")) << request.toStdString();
        EXPECT_FALSE(request.toLower().contains("proxy-authorization")) << request.toStdString();
    }
    try {
        client(guarded.address())->get(server.url("/c"));
        ADD_FAILURE() << "the proxy asks for credentials";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("407")) << e.what();
    }
}

TEST_F(Proxy, AProxyThatRefusesFailsTheCallWithItsReason) {
    const Tinyproxy refusing({.allow = "192.0.2.1", .user = {}, .password = {}, .upstream = {}});
    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(daypaper::test::freePort());
    const struct {
        QByteArray proxy;
        bool tls;
        const char* reason;
    } cases[] = {{refusing.address(), false, "403"},
                 {refusing.address(), true, "CONNECT"},
                 {closed, false, "Couldn't connect"},
                 {closed, true, "Couldn't connect"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy.toStdString() + (c.tls ? " https" : " http"));
        try {
            client(c.proxy)->get(c.tls ? front.url("/r") : server.url("/r"));
            ADD_FAILURE() << "the call must fail";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.reason)) << e.what();
        }
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Proxy, AMalformedProxysPasswordNeverReachesTheError) {
    const struct {
        const char* variable;  // nullptr: the setting
        QByteArray proxy;
    } cases[] = {{"http_proxy", "http://alice:p@ssw0rd@[x"},
                 {"http_proxy", "http://alice:Secr\\et99@ho st:3128"},
                 {"http_proxy", "htp://alice:s3cret99@host:3128"},
                 {"all_proxy", "http://alice:pa/ss99@host:99999"},
                 {nullptr, "http://alice:pa/ss99@host:99999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy.toStdString());
        environment.unset("http_proxy");
        environment.unset("all_proxy");
        if (c.variable) {
            environment.set(c.variable, c.proxy);
        }
        try {
            client(c.variable ? std::nullopt : std::optional(c.proxy))->get(server.url("/m"));
            ADD_FAILURE() << "the call must fail";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("proxy")) << e.what();
            for (const char* secret : {"ssw0rd", "et99", "s3cret99", "ss99", "alice"}) {
                EXPECT_FALSE(e.message().contains(secret)) << e.what();
            }
        }
    }
}

// The settings changed while the window is open: its one client takes the new proxy
// at its next call, and taking none again goes direct.
TEST_F(Proxy, AClientFollowsTheProxySetAfterItWasMade) {
    const auto open = client(std::optional<QByteArray>(""));
    server.enqueue({okReply("direct")});
    EXPECT_EQ(open->get(server.url("/a")), "direct");
    EXPECT_FALSE(proxied(server.requests().back()));

    HttpClient::setProxy(proxy.address());
    open->followProxyOfNewClients();
    server.enqueue({okReply("through")});
    EXPECT_EQ(open->get(server.url("/b")), "through");
    EXPECT_TRUE(proxied(server.requests().back())) << server.requests().back().toStdString();

    HttpClient::setProxy(QByteArray(""));
    open->followProxyOfNewClients();
    server.enqueue({okReply("direct")});
    EXPECT_EQ(open->get(server.url("/c")), "direct");
    EXPECT_FALSE(proxied(server.requests().back()));
}
