#pragma once

// Only in the program built for the end-to-end tests (DAYPAPER_TEST_SEAMS): the seams a
// test sets through the environment. The program itself has none of them.
#ifdef DAYPAPER_TEST_SEAMS

#include "harvest/HttpClient.h"
#include "platform/Today.h"

#include <QDate>
#include <QString>

#include <chrono>

namespace daypaper::app {

// The program built for the tests also trusts the test authority a test names, may wait
// less before a stalled transfer fails, and takes the test's own today, which the test
// dates its checks by.
inline void applyTestSeams() {
    if (const QString authorities = qEnvironmentVariable("DAYPAPER_TEST_CERTIFICATE_AUTHORITIES");
        !authorities.isEmpty()) {
        harvest::HttpClient::setCertificateAuthoritiesOfNewClientsForTests(authorities);
    }
    if (const int seconds = qEnvironmentVariableIntValue("DAYPAPER_TEST_LOW_SPEED_SECONDS"); seconds > 0) {
        harvest::HttpClient::setLowSpeedTimeOfNewClientsForTests(std::chrono::seconds(seconds));
    }
    if (const QDate day = QDate::fromString(qEnvironmentVariable("DAYPAPER_TEST_TODAY"), Qt::ISODate);
        day.isValid()) {
        platform::setTodayForTests(day);
    }
}

// The address of the test's own stand-in service, so that tests run side by side; empty
// for the compiled-in one.
inline QString testServiceAddress() { return qEnvironmentVariable("DAYPAPER_TEST_SERVICE_ADDRESS"); }

}  // namespace daypaper::app

#endif
