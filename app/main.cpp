#include "app/Program.h"
#include "app/ServiceSetting.h"
#include "harvest/HttpClient.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
#ifdef DAYPAPER_TEST_CERTIFICATE_AUTHORITIES
    // Only in the program built for the end-to-end tests: it also trusts their test
    // authority. The program itself trusts the system's store alone.
    daypaper::harvest::HttpClient::setCertificateAuthoritiesOfNewClientsForTests(
        QStringLiteral(DAYPAPER_TEST_CERTIFICATE_AUTHORITIES));
#endif
    const int exitCode = daypaper::app::runProgram(
        argc, argv, daypaper::app::serviceBaseAddress(QStringLiteral(DAYPAPER_SERVICE_BASE_URL)));
    // Workers still running are not waited for: end the process without running
    // static destructors under their feet.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
