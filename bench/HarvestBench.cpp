// How long the harvest takes on top of start-up: the program (built for the loopback
// service) is started in a fresh folder, and two moments are taken from outside:
// start-up done (its first catalog list holds the catalog's read lock) and the
// wallpaper applied (the Wallpaper value exists). The ten-second exit wait runs beside
// the download, so it is not part of either figure.
#include "bench/BenchReport.h"
#include "bench/ProgramFolders.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempCatalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;

namespace {

constexpr int kRounds = 7;

void serveTheDay(daypaper::test::FakeHttpServer& server) {
    using daypaper::test::FakeHttpServer;
    // The home page names the day and its snippet page, which the harvest then asks for.
    server.enqueue({FakeHttpServer::response(
        "HTTP/1.1 200 OK", {"Content-Type: text/html"},
        "<a class=\"sc_light\" title=\"x (c)\"></a><i data-date=\"20261215\"></i>IG:\"IG1\"")});
    server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: text/html"},
                                             "<div id=\"hplaSnippet\">x</div>")});
    server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"},
                                             "{\"images\":[{\"url\":\"/th?id=OHR.Bench_1920x1080.jpg\"}]}")});
    server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"},
                                             "\xFF\xD8\xFF" + QByteArray(300 * 1024, '\x42'))});
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::vector<double> startupMs;
    std::vector<double> wallpaperMs;
    for (int round = 0; round < kRounds; ++round) {
        daypaper::test::FakeHttpServer server(DAYPAPER_E2E_HOST, DAYPAPER_E2E_PORT);
        serveTheDay(server);
        const daypaper::bench::ProgramFolders folders;
        const QTemporaryDir& home = folders.home;
        const daypaper::test::TempCatalog& catalog = folders.catalog;
        const QString& program = folders.program;
        const QString wallpaper =
            home.filePath(".config/daypaper/registry/HKEY_CURRENT_USER/Control Panel/Desktop/Wallpaper");

        QProcess process;
        process.setProcessEnvironment(daypaper::test::programEnvironment(home.path()));
        process.setWorkingDirectory(catalog.folder());

        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        double startup = -1;
        double applied = -1;
        while (clock.elapsed() < 20000 && applied < 0) {
            if (startup < 0 && daypaper::test::catalogReadLockHeld(catalog.path()))
                startup = double(clock.nsecsElapsed()) / 1e6;
            if (QFileInfo::exists(wallpaper)) applied = double(clock.nsecsElapsed()) / 1e6;
            QThread::usleep(200);
        }
        process.kill();
        process.waitForFinished();
        if (startup < 0 || applied < 0) {
            std::fprintf(stderr, "round %d: the program did not get that far\n", round);
            return 1;
        }
        startupMs.push_back(startup);
        wallpaperMs.push_back(applied);
    }
    const double startup = median(startupMs);
    const double applied = median(wallpaperMs);
    reportRow("start to first catalog list, loopback service, median ms", startup);
    reportRow("start to wallpaper applied, median ms", applied);
    reportRow("added by the harvest, ms", applied - startup, "<= 100");
    return 0;
}
