// A daily-timer run against the plain alternative: the program's --background run
// (a new picture from the loopback service, stored, set by a wallpaper command and
// catalogued) against a shell script that makes the same three look-ups and the
// download with the curl command and writes the picture, on the same service. Also
// the background run's peak memory.
#include "bench/BenchReport.h"
#include "bench/ProgramFolders.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;
using daypaper::test::FakeHttpServer;

namespace {

constexpr int kRounds = 15;
const QByteArray kPicture = "\xFF\xD8\xFF" + QByteArray(300 * 1024, '\x42');
const char* const kShellRun =
    "curl -sf -o /dev/null \"$0/\" && "
    "curl -sf -o /dev/null \"$0/cnhp/life?IID=SERP.20261215&IG=IG1\" && "
    "curl -sf -o /dev/null \"$0/HPImageArchive.aspx?format=js&idx=0&n=1\" && "
    "curl -sf -o \"$1\" \"$0/th?id=OHR.Bench_1920x1080.jpg\"";

void serveTheDay(FakeHttpServer& server) {
    const auto reply = [](const char* type, const QByteArray& body) {
        return FakeHttpServer::response("HTTP/1.1 200 OK", {QByteArray("Content-Type: ") + type}, body);
    };
    server.enqueue({reply("text/html",
                          "<a class=\"sc_light\" title=\"x (c)\"></a><i data-date=\"20261215\"></i>"
                          "IG:\"IG1\"")});
    server.enqueue({reply("text/html", "<div id=\"hplaSnippet\">x</div>")});
    server.enqueue(
        {reply("application/json", "{\"images\":[{\"url\":\"/th?id=OHR.Bench_1920x1080.jpg\"}]}")});
    server.enqueue({reply("image/jpeg", kPicture)});
}

// Runs program with arguments to its end; its wall time in ms, or -1 when it failed.
double timedRun(QProcess& process, const QString& program, const QStringList& arguments) {
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString base = QStringLiteral("http://%1:%2").arg(DAYPAPER_E2E_HOST).arg(DAYPAPER_E2E_PORT);
    std::vector<double> ours;
    std::vector<double> shell;
    for (int round = 0; round < kRounds; ++round) {
        FakeHttpServer server(DAYPAPER_E2E_HOST, DAYPAPER_E2E_PORT);
        const daypaper::bench::ProgramFolders folders;
        const QTemporaryDir& home = folders.home;
        QDir().mkpath(home.filePath(".config/daypaper"));
        QFile settings(home.filePath(".config/daypaper/daypaper.conf"));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[wallpaper]\ncommand=true\n") < 0) {
            return 1;
        }
        settings.close();

        serveTheDay(server);
        QProcess run;
        run.setProcessEnvironment(daypaper::test::programEnvironment(home.path()));
        run.setWorkingDirectory(folders.catalog.folder());
        ours.push_back(timedRun(run, folders.program, {QStringLiteral("--background")}));

        serveTheDay(server);
        QProcess script;
        shell.push_back(
            timedRun(script, QStringLiteral("sh"),
                     {QStringLiteral("-c"), QLatin1String(kShellRun), base, home.filePath("picture.jpg")}));
        if (ours.back() < 0 || shell.back() < 0) {
            return 1;
        }
    }
    // The largest resident size of any child waited for: the program's runs, the
    // shell's and curl's (much smaller).
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    reportRow("daypaper --background, new picture, loopback service, median ms", median(ours));
    reportRow("the same with a shell script and the curl command, median ms", median(shell));
    reportRow("--background / curl script", median(ours) / median(shell), "<= 0.9");
    reportRow("--background peak memory, MiB", double(children.ru_maxrss) / 1024, "<= 20");
    return 0;
}
