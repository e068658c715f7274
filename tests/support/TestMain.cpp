// Test entry: the Qt application kind comes from DAYPAPER_TEST_APP, every window is
// drawn offscreen, no notification reaches the desktop of whoever runs the tests, no
// request leaves through their proxy, no thumbnail lands in their cache, and today is
// the day the tests started on.
#include "harvest/HttpClient.h"
#include "platform/Notifications.h"
#include "platform/Today.h"
#include "tests/support/TestToday.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    daypaper::platform::setNotificationsShown(false);
    // The desktop's proxy is the business of its own tests.
    daypaper::harvest::HttpClient::setDesktopProxyLookedUp(false);
    daypaper::platform::setTodayForTests(daypaper::test::testToday());
    // The client honours the proxies of the environment; the tests' servers are local.
    for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        qunsetenv(proxy);
    }
    // Neither the user's thumbnails nor what the program remembers between runs.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    DAYPAPER_TEST_APP application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
