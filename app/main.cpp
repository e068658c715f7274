#include "app/Program.h"
#include "app/Settings.h"
#include "harvest/CatchUp.h"
#include "harvest/HttpClient.h"
#include "harvest/OldPictures.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Notifications.h"
#include "platform/Today.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QString serviceAddress = QStringLiteral(DAYPAPER_SERVICE_BASE_URL);
#ifdef DAYPAPER_TEST_SEAMS
    // Only in the program built for the end-to-end tests: it also trusts the test
    // authority a test names. The program itself trusts the system's store alone.
    if (const QString authorities = qEnvironmentVariable("DAYPAPER_TEST_CERTIFICATE_AUTHORITIES");
        !authorities.isEmpty()) {
        daypaper::harvest::HttpClient::setCertificateAuthoritiesOfNewClientsForTests(authorities);
    }
    // A test may shorten the wait before a stalled transfer fails, and give the
    // address of its own stand-in service, so that tests run side by side.
    if (const int seconds = qEnvironmentVariableIntValue("DAYPAPER_TEST_LOW_SPEED_SECONDS"); seconds > 0) {
        daypaper::harvest::HttpClient::setLowSpeedTimeOfNewClientsForTests(std::chrono::seconds(seconds));
    }
    if (const QString address = qEnvironmentVariable("DAYPAPER_TEST_SERVICE_ADDRESS"); !address.isEmpty()) {
        serviceAddress = address;
    }
    // A test's own today, which it dates what it checks by.
    if (const QDate day = QDate::fromString(qEnvironmentVariable("DAYPAPER_TEST_TODAY"), Qt::ISODate);
        day.isValid()) {
        daypaper::platform::setTodayForTests(day);
    }
#endif
    const daypaper::app::Settings settings = daypaper::app::readSettings(serviceAddress);
    daypaper::platform::setWallpaperCommand(settings.wallpaperCommand);
    daypaper::platform::setNotificationsShown(settings.notificationsShown);
    daypaper::platform::setLockScreenFollows(settings.lockScreen);
    if (settings.proxy) {
        daypaper::harvest::HttpClient::setProxy(settings.proxy->toUtf8());
    }
    daypaper::harvest::setKeepDays(settings.keepDays);
    daypaper::harvest::setCatchUpDays(settings.catchUpDays);
    daypaper::harvest::setMarket(settings.market);
    const int exitCode = daypaper::app::runProgram(argc, argv, settings);
    // Workers still running are not waited for: end the process without running
    // static destructors under their feet.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
