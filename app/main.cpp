#include "app/Program.h"
#include "app/Settings.h"
#include "app/TestSeams.h"
#include "harvest/DesktopProxy.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Before any thread starts: it sets an environment variable.
    daypaper::harvest::nameDesktopSessionForProxyLookUp();
    QString serviceAddress = QStringLiteral(DAYPAPER_SERVICE_BASE_URL);
#ifdef DAYPAPER_TEST_SEAMS
    daypaper::app::applyTestSeams();
    if (const QString address = daypaper::app::testServiceAddress(); !address.isEmpty()) {
        serviceAddress = address;
    }
#endif
    const daypaper::app::Settings settings = daypaper::app::readSettings(serviceAddress);
    daypaper::app::applySettings(settings);
    const int exitCode = daypaper::app::runProgram(argc, argv, settings);
    // Workers still running are not waited for: end the process without running
    // static destructors under their feet.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
