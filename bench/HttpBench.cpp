// Fetches a 50 MB picture over loopback into a file, with the client's stream form (as
// the program stores a picture) and with the curl command, and prints the wall-time
// ratio and the client's extra peak memory.
#include "bench/BenchReport.h"
#include "harvest/HttpClient.h"
#include "tests/support/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;

namespace {

constexpr qsizetype kBodySize = 50 * 1024 * 1024;
constexpr int kRounds = 9;

long peakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The server lives in a child process, so that its copy of the body does not count
// towards this process's peak memory. Each round is one curl fetch (closing after it,
// as curl exits anyway) followed by one client fetch; the server ends when the parent
// closes the pipe.
quint16 startServer(int& keepAlive) {
    int toParent[2];
    int fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0) return 0;
    if (fork() == 0) {
        close(fromParent[1]);
        close(toParent[0]);
        using daypaper::test::FakeHttpServer;
        FakeHttpServer server;
        const QByteArray reply = FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: image/jpeg"},
                                                          QByteArray(kBodySize, '\x5A'));
        for (int i = 0; i < kRounds; ++i) {
            server.enqueue({reply, true});
            server.enqueue({reply});
        }
        const quint16 port = server.port();
        (void)!write(toParent[1], &port, sizeof port);
        char byte;
        (void)!read(fromParent[0], &byte, 1);
        _exit(0);
    }
    close(fromParent[0]);
    close(toParent[1]);
    quint16 port = 0;
    (void)!read(toParent[0], &port, sizeof port);
    keepAlive = fromParent[1];
    return port;
}

}  // namespace

int main() {
    int serverPipe = -1;
    const quint16 port = startServer(serverPipe);
    if (port == 0) return 1;
    const QString url = QStringLiteral("http://127.0.0.1:%1/picture.jpg").arg(port);

    // Paired rounds: the machine's load drifts, and a ratio of neighbours cancels it.
    daypaper::harvest::HttpClient client;
    std::vector<double> curlMs;
    std::vector<double> clientMs;
    std::vector<double> ratios;
    const QTemporaryDir folder;
    const QString curlFile = folder.filePath(QStringLiteral("curl.jpg"));
    const long before = peakRssKiB();
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(QStringLiteral("curl"), {"-s", "-o", curlFile, url});
        curlMs.push_back(double(clock.nsecsElapsed()) / 1e6);

        QTemporaryFile stream(folder.filePath(QStringLiteral("client.XXXXXX")));
        if (!stream.open()) {
            return 1;
        }
        clock.restart();
        client.get(url, stream);
        clientMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (stream.size() != kBodySize) {
            std::fprintf(stderr, "short body: %lld bytes\n", static_cast<long long>(stream.size()));
            return 1;
        }
        ratios.push_back(clientMs.back() / curlMs.back());
    }
    const double extraMiB = double(peakRssKiB() - before) / 1024.0;
    const double bodyMiB = double(kBodySize) / (1024.0 * 1024.0);
    close(serverPipe);
    wait(nullptr);

    reportRow("50 MB loopback download into a file, client, median ms", median(clientMs));
    reportRow("50 MB loopback download, curl -s -o file, median ms", median(curlMs));
    reportRow("download time client / curl, median of paired rounds", median(ratios), "<= 1.2");
    reportRow("download peak memory / body size", extraMiB / bodyMiB, "<= 2.2");
    return 0;
}
