// The desktop's own proxy, as GNOME's Network Proxy panel stores it in the real dconf
// store, resolved through Qt Network and libproxy, carries the client's requests
// through a real proxy (tinyproxy); the environment's proxy comes before it.
#include "app/Settings.h"
#include "harvest/DesktopProxy.h"
#include "harvest/HttpClient.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Guards.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Tinyproxy.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using daypaper::harvest::desktopProxy;
using daypaper::harvest::environmentNamesProxy;
using daypaper::harvest::HttpClient;

namespace {

// Sets keys of GNOME's proxy settings as its panel does.
void setProxySettings(const QList<QStringList>& settings) {
    for (const QStringList& setting : settings) {
        ASSERT_EQ(QProcess::execute("gsettings", QStringList{"set"} + setting), 0)
            << setting.join(' ').toStdString();
    }
}

// A server that takes connections and never answers: the system accepts them on its
// behalf. Closing it resets them, which ends whatever waits on one.
class SilentServer {
public:
    SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(socket_, 8) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentServer() {
        for (const int connection : held_)
            ::close(connection);
        ::close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    quint16 port() const { return port_; }
    // Whether a connection came (taken, and left unanswered).
    bool wasAsked() {
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            return false;
        }
        held_.push_back(connection);
        return true;
    }

private:
    int socket_;
    quint16 port_ = 0;
    std::vector<int> held_;
};

class DesktopProxy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run through in-session.sh";
        // As a GNOME session has them: libproxy knows GNOME by its session's name.
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        environment.set("DESKTOP_SESSION", "gnome");
        HttpClient::setDesktopProxyLookedUp(true);
    }
    void TearDown() override {
        HttpClient::setProxy(std::nullopt);
        HttpClient::setDesktopProxyLookedUp(false);
    }

    daypaper::test::EnvironmentGuard environment;
};

}  // namespace

TEST_F(DesktopProxy, GnomesManualProxyCarriesTheRequests) {
    // The service's own address is looked up.
    // libproxy reads the desktop's settings once a process: they are set first.
    const QString service = "https://cn.bing.com";

    // The proxy hands every request on to the stand-in service, so that no name is ever
    // looked up (loopback addresses libproxy always sends direct).
    daypaper::test::FakeHttpServer server;
    daypaper::test::Tinyproxy::Options handingOn;
    handingOn.upstream = QUrl(server.url("/")).authority().toUtf8();
    daypaper::test::Tinyproxy proxy(handingOn);
    ASSERT_NO_FATAL_FAILURE(
        setProxySettings({{"org.gnome.system.proxy", "mode", "'manual'"},
                          {"org.gnome.system.proxy.https", "host", "'127.0.0.1'"},
                          {"org.gnome.system.proxy.https", "port", QString::number(proxy.port())},
                          {"org.gnome.system.proxy.http", "host", "'127.0.0.1'"},
                          {"org.gnome.system.proxy.http", "port", QString::number(proxy.port())}}));
    const std::optional<QByteArray> found = desktopProxy(service);
    ASSERT_EQ(found, "http://127.0.0.1:" + QByteArray::number(proxy.port()));

    // What libcurl is given reaches the service through that proxy.
    server.enqueue({daypaper::test::okReply("through")});
    HttpClient::setProxy(found);
    HttpClient client;
    EXPECT_EQ(client.get(server.url("/")), "through");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(daypaper::test::headerValue(server.requests()[0], "Via").contains("tinyproxy"))
        << server.requests()[0].toStdString();

    // The program's order: the setting, then the environment, then the desktop.
    struct Case {
        const char* what;
        std::optional<QString> setting;
        const char* environmentProxy;
        bool reachesTheService;
        bool throughTheProxy;
    };
    const Case cases[] = {
        {"the desktop's", std::nullopt, nullptr, true, true},
        {"the setting's none first", QString(""), nullptr, true, false},  // as proxy=none reads
        {"the environment's before the desktop's", std::nullopt, "http://127.0.0.1:1", false, false},
    };
    for (const Case& c : cases) {
        daypaper::test::EnvironmentGuard variables;
        if (c.environmentProxy) variables.set("all_proxy", c.environmentProxy);
        daypaper::app::Settings settings;
        settings.serviceBaseAddress = "http://cn.bing.com";
        settings.notificationsShown = false;
        settings.proxy = c.setting;
        HttpClient::setProxy(std::nullopt);
        daypaper::app::applySettings(settings);
        const std::size_t before = server.requests().size();
        if (c.reachesTheService) server.enqueue({daypaper::test::okReply("ordered")});
        HttpClient ordered;
        try {
            // Without a proxy, the stand-in service itself.
            ordered.get(c.setting ? server.url("/") : QString("http://cn.bing.com/"));
        } catch (const std::exception& error) {
            // The environment's dead proxy: the request reached nothing.
            EXPECT_FALSE(c.reachesTheService) << c.what << ": " << error.what();
        }
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + (c.reachesTheService ? 1 : 0)) << c.what;
        if (c.reachesTheService) {
            EXPECT_EQ(daypaper::test::headerValue(requests.back(), "Via").contains("tinyproxy"),
                      c.throughTheProxy)
                << c.what << ": " << requests.back().toStdString();
        }
    }
}

// A timer run's environment names the desktop but not its session: GNOME's proxy is
// found all the same.
TEST_F(DesktopProxy, GnomesProxyIsFoundWithTheDesktopAloneNamed) {
    environment.unset("DESKTOP_SESSION");
    environment.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    ASSERT_NO_FATAL_FAILURE(setProxySettings({{"org.gnome.system.proxy", "mode", "'manual'"},
                                              {"org.gnome.system.proxy.https", "host", "'127.0.0.1'"},
                                              {"org.gnome.system.proxy.https", "port", "3128"}}));
    daypaper::harvest::nameDesktopSessionForProxyLookUp();
    EXPECT_EQ(desktopProxy("https://cn.bing.com"), "http://127.0.0.1:3128");
}

// A session that names no desktop has no desktop settings libproxy could read: it is
// not asked, and its modules (the PAC runner's JavaScript engine) are not loaded.
TEST_F(DesktopProxy, ASessionWithoutADesktopLoadsNothingOfLibproxy) {
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environment.unset(name);
    ASSERT_NO_FATAL_FAILURE(setProxySettings({{"org.gnome.system.proxy", "mode", "'manual'"},
                                              {"org.gnome.system.proxy.https", "host", "'127.0.0.1'"},
                                              {"org.gnome.system.proxy.https", "port", "3128"}}));
    EXPECT_EQ(desktopProxy("https://cn.bing.com"), std::nullopt);
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    EXPECT_FALSE(loaded.contains("libproxy/")) << "a libproxy module was loaded";
    EXPECT_FALSE(loaded.contains("javascriptcore")) << "the PAC runner's engine was loaded";

    // Named, the desktop's proxy is found.
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    daypaper::harvest::nameDesktopSessionForProxyLookUp();
    EXPECT_EQ(desktopProxy("https://cn.bing.com"), "http://127.0.0.1:3128");
}

TEST_F(DesktopProxy, APacScriptThatNeverAnswersCostsSecondsAndTheConnectionGoesDirect) {
    // libproxy fetches the script with no time limit of its own. The server must be
    // asked for real, so a PAC runner must be there to want the script.
    SilentServer pac;
    ASSERT_NE(pac.port(), 0);
    ASSERT_NO_FATAL_FAILURE(setProxySettings({{"org.gnome.system.proxy", "mode", "'auto'"},
                                              {"org.gnome.system.proxy", "autoconfig-url",
                                               QString("'http://127.0.0.1:%1/proxy.pac'").arg(pac.port())}}));
    daypaper::test::LogRecorder log;
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(desktopProxy("https://cn.bing.com"), std::nullopt);
    // A bound, not a speed: the look-up itself would wait for ever.
    EXPECT_LT(waited.elapsed(), 30000);
    EXPECT_TRUE(pac.wasAsked()) << "the script was never asked for: is a PAC runner installed?";
    EXPECT_EQ(log.matching("connecting directly").size(), 1) << log.lines().join('\n').toStdString();

    // A later client does not wait behind the look-up that hangs, and says nothing more.
    waited.restart();
    EXPECT_EQ(desktopProxy("http://cn.bing.com"), std::nullopt);
    EXPECT_LT(waited.elapsed(), daypaper::harvest::kDesktopProxyWait.count());
    EXPECT_EQ(log.matching("connecting directly").size(), 1);
}

TEST_F(DesktopProxy, TheLookUpEndsWithTheRun) {
    SilentServer pac;
    ASSERT_NO_FATAL_FAILURE(setProxySettings({{"org.gnome.system.proxy", "mode", "'auto'"},
                                              {"org.gnome.system.proxy", "autoconfig-url",
                                               QString("'http://127.0.0.1:%1/proxy.pac'").arg(pac.port())}}));
    // Half a second of the run is left: the look-up gets no more.
    const daypaper::test::RunDeadlineGuard runEnds(std::chrono::steady_clock::now() +
                                                   std::chrono::milliseconds(500));
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(desktopProxy("https://cn.bing.com"), std::nullopt);
    EXPECT_LT(waited.elapsed(), daypaper::harvest::kDesktopProxyWait.count());
}

TEST_F(DesktopProxy, TheEnvironmentComesBeforeTheDesktopAsCurlReadsIt) {
    struct Case {
        const char* variable;
        const char* address;
        bool names;
    };
    const Case cases[] = {
        {"http_proxy", "http://h", true},   {"http_proxy", "https://h", false},
        {"HTTP_PROXY", "http://h", false},  {"https_proxy", "https://h", true},
        {"HTTPS_PROXY", "https://h", true}, {"all_proxy", "http://h", true},
        {"ALL_PROXY", "https://h", true},
    };
    for (const Case& c : cases) {
        daypaper::test::EnvironmentGuard variables;
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            variables.unset(name);
        variables.set(c.variable, "http://127.0.0.1:9");
        EXPECT_EQ(environmentNamesProxy(c.address), c.names) << c.variable << " " << c.address;
    }
}
