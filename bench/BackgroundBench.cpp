// A daily-timer run against the plain alternative: the program's --background run
// (a new picture from the loopback service, stored, set by a wallpaper command and
// catalogued) against a shell script that makes the same three look-ups and the
// download with the curl command and writes the picture, on the same service. Also
// the background run's peak memory. Both with a photograph-like picture at 1920x1080
// and at UHD, as the service serves them.
#include "bench/BenchReport.h"
#include "bench/Photograph.h"
#include "bench/ProgramFolders.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;
using daypaper::test::FakeHttpServer;

namespace {

constexpr int kRounds = 15;
const char* const kShellRun =
    "curl -sf -o /dev/null \"$0/\" && "
    "curl -sf -o /dev/null \"$0/cnhp/life?IID=SERP.20261215&IG=IG1\" && "
    "curl -sf -o /dev/null \"$0/HPImageArchive.aspx?format=js&idx=0&n=1\" && "
    "curl -sf -o \"$1\" \"$0/th?id=OHR.Bench_1920x1080.jpg\"";

void serveTheDay(FakeHttpServer& server, const QByteArray& picture) {
    const auto reply = [](const char* type, const QByteArray& body) {
        return FakeHttpServer::response("HTTP/1.1 200 OK", {QByteArray("Content-Type: ") + type}, body);
    };
    server.enqueue({reply("text/html",
                          "<a class=\"sc_light\" title=\"x (c)\"></a><i data-date=\"20261215\"></i>"
                          "IG:\"IG1\"")});
    server.enqueue({reply("text/html", "<div id=\"hplaSnippet\">x</div>")});
    server.enqueue(
        {reply("application/json", "{\"images\":[{\"url\":\"/th?id=OHR.Bench_1920x1080.jpg\"}]}")});
    server.enqueue({reply("image/jpeg", picture)});
}

struct Measured {
    double milliseconds = 0;
    double peakMiB = 0;
};

// Runs program with arguments to its end through the measuring launcher; nothing when
// it failed.
std::optional<Measured> measuredRun(QProcess& process, const QString& program, const QStringList& arguments) {
    const QTemporaryDir folder;
    const QString resultFile = folder.filePath(QStringLiteral("result"));
    process.start(QStringLiteral(DAYPAPER_MEASURED_RUN), QStringList{resultFile, program} + arguments);
    QFile result(resultFile);
    if (!process.waitForFinished(40000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0 || !result.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    const QList<QByteArray> figures = result.readAll().split(' ');
    return Measured{figures.value(0).toDouble(), figures.value(1).trimmed().toDouble() / 1024};
}

// Runs the program and the script kRounds times each, in turn, on the day with picture;
// prints their medians, their ratio and their peak memory. In a GNOME session the
// program also looks the desktop's proxy up through libproxy, whose modules it loads.
bool compare(const char* size, const QByteArray& picture, bool gnomeSession = false) {
    const QString base = QStringLiteral("http://%1:%2").arg(DAYPAPER_E2E_HOST).arg(DAYPAPER_E2E_PORT);
    std::vector<double> ours;
    std::vector<double> shell;
    std::vector<double> ratios;
    double oursPeak = 0;
    double shellPeak = 0;
    for (int round = 0; round < kRounds; ++round) {
        FakeHttpServer server(DAYPAPER_E2E_HOST, DAYPAPER_E2E_PORT);
        const daypaper::bench::ProgramFolders folders;
        const QTemporaryDir& home = folders.home;
        QDir().mkpath(home.filePath(".config/daypaper"));
        QFile settings(home.filePath(".config/daypaper/daypaper.conf"));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[wallpaper]\ncommand=true\n") < 0) {
            return false;
        }
        settings.close();

        serveTheDay(server, picture);
        QProcess run;
        QProcessEnvironment environment = daypaper::test::programEnvironment(home.path());
        if (gnomeSession) {
            environment.insert("XDG_CURRENT_DESKTOP", "GNOME");
            environment.insert("DESKTOP_SESSION", "gnome");
        }
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(folders.catalog.folder());
        const auto program = measuredRun(run, folders.program, {QStringLiteral("--background")});

        serveTheDay(server, picture);
        QProcess script;
        const auto curl =
            measuredRun(script, QStringLiteral("sh"),
                        {QStringLiteral("-c"), QLatin1String(kShellRun), base, home.filePath("picture.jpg")});
        if (!program || !curl) {
            return false;
        }
        ours.push_back(program->milliseconds);
        shell.push_back(curl->milliseconds);
        ratios.push_back(ours.back() / shell.back());
        oursPeak = std::max(oursPeak, program->peakMiB);
        shellPeak = std::max(shellPeak, curl->peakMiB);
    }
    const auto row = [size](const char* what) { return QByteArray(what) + ", " + size; };
    reportRow(row("daypaper --background, new picture, loopback service, median ms").constData(),
              median(ours));
    reportRow(row("the same with a shell script and the curl command, median ms").constData(), median(shell));
    // Paired rounds: the machine's load drifts, and a ratio of neighbours cancels it.
    reportRow(row("--background / curl script, median of paired rounds").constData(), median(ratios),
              gnomeSession ? "" : "<= 0.9");
    reportRow(row("--background peak memory, MiB").constData(), oursPeak, gnomeSession ? "" : "<= 20");
    reportRow(row("the curl script's peak memory, MiB").constData(), shellPeak);
    return true;
}

// The peak memory of the libraries a background run links, with one catalog query and
// the picture's GET and nothing else: what the program cannot go below.
bool libraryFloor(const QByteArray& picture) {
    FakeHttpServer server(DAYPAPER_E2E_HOST, DAYPAPER_E2E_PORT);
    server.enqueue({FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"}, picture)});
    const QTemporaryDir home;
    QProcess floor;
    floor.setProcessEnvironment(daypaper::test::programEnvironment(home.path()));
    const auto measured = measuredRun(floor, QStringLiteral(DAYPAPER_LIBRARY_FLOOR),
                                      {home.filePath(QStringLiteral("image.db")),
                                       QStringLiteral("http://%1:%2/th?id=OHR.Bench_1920x1080.jpg")
                                           .arg(DAYPAPER_E2E_HOST)
                                           .arg(DAYPAPER_E2E_PORT)});
    if (!measured) {
        return false;
    }
    reportRow("the libraries --background links, one query and one GET, nothing else: peak memory, MiB",
              measured->peakMiB);
    return true;
}

// A photograph-like JPEG of size, as the service serves it.
QByteArray photograph(const QSize& size) {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.jpg"));
    daypaper::bench::writePhotograph(path, size);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QByteArray fullHd = photograph({1920, 1080});
    return compare("1920x1080", fullHd) && compare("UHD", photograph({3840, 2160})) &&
                   compare("1920x1080, a GNOME session: the desktop's proxy looked up", fullHd, true) &&
                   libraryFloor(fullHd)
               ? 0
               : 1;
}
