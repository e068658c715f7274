#include "app/Program.h"
#include "app/ServiceSetting.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    daypaper::app::runProgram(argc, argv,
                              daypaper::app::serviceBaseAddress(QStringLiteral(DAYPAPER_SERVICE_BASE_URL)));
    // Workers still running are not waited for: end the process without running
    // static destructors under their feet.
    std::fflush(nullptr);
    std::_Exit(0);
}
