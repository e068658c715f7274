// Start-up to first paint of the program against Qt's "Hello world!" window built the
// same way, the same with the shown rows' pictures stored (their thumbnails to make)
// against none stored, and the program's peak memory with a catalog of a million rows
// open. All
// programs are started as a user starts them and timed from outside, from the start
// of the process until it says its first window is painted. Needs a display.
#include "bench/BenchReport.h"
#include "bench/MillionRowCatalog.h"
#include "bench/StoredPictures.h"
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <utility>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;

namespace {

constexpr int kRounds = 25;
constexpr int kTypicalRows = 1000;
// The newest rows, more than the window shows, whose pictures are stored.
constexpr int kStoredRows = 20;

struct Probe {
    QProcess process;
    double paintedMs = -1;
};

// Starts program in folder and waits for its first paint.
bool startAndPaint(Probe& probe, const QString& program, const QString& folder, const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    probe.process.setProcessEnvironment(env);
    probe.process.setWorkingDirectory(folder);
    QElapsedTimer clock;
    clock.start();
    probe.process.start(program, {});
    while (probe.process.waitForReadyRead(20000)) {
        if (probe.process.readAllStandardOutput().contains("painted")) {
            probe.paintedMs = double(clock.nsecsElapsed()) / 1e6;
            return true;
        }
    }
    std::fprintf(stderr, "%s did not paint: %s\n", qPrintable(program),
                 probe.process.readAllStandardError().constData());
    return false;
}

void stop(Probe& probe) {
    probe.process.kill();
    probe.process.waitForFinished();
}

// The process's peak resident memory so far, in MiB.
double peakMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Peak memory once the program has its first catalog list open and its memory has
// stopped growing for half a second.
double settledPeakMiB(Probe& probe, const QString& catalog) {
    QElapsedTimer clock;
    clock.start();
    while (!daypaper::test::catalogReadLockHeld(catalog) && clock.elapsed() < 20000)
        QThread::msleep(5);
    double peak = peakMiB(probe.process.processId());
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < 500) {
        QThread::msleep(50);
        if (const double now = peakMiB(probe.process.processId()); now != peak) {
            peak = now;
            still.restart();
        }
    }
    return peak;
}

// A copy of the program in bin, beside its image folder: with the pictures of the
// newest rows of the typical catalog, or empty.
QString programBeside(const QTemporaryDir& bin, bool withPictures) {
    const QString program = bin.filePath(QStringLiteral("daypaper"));
    QFile::copy(QStringLiteral(DAYPAPER_PROGRAM_PROBE), program);
    QFile::copy(QStringLiteral(DAYPAPER_PROBE_WINDOW_MODULE),
                bin.filePath(QStringLiteral("libdaypaper_window.so")));
    daypaper::bench::storeNewestPictures(bin.filePath(QStringLiteral("image")), kTypicalRows,
                                         withPictures ? kStoredRows : 0);
    return program;
}

// The median ratio of the first paint with the shown rows' thumbnails to make (from an
// empty cache each time) to the first paint with no picture stored, of paired rounds.
double thumbnailsPaintRatio(const QString& folder, const QString& home) {
    const QTemporaryDir withBin;
    const QTemporaryDir withoutBin;
    const QString with = programBeside(withBin, true);
    const QString without = programBeside(withoutBin, false);
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        QDir(home + QStringLiteral("/.cache/thumbnails")).removeRecursively();
        Probe plain;
        Probe thumbnails;
        if (!startAndPaint(plain, without, folder, home)) return -1;
        stop(plain);
        if (!startAndPaint(thumbnails, with, folder, home)) return -1;
        stop(thumbnails);
        ratios.push_back(thumbnails.paintedMs / plain.paintedMs);
    }
    return median(ratios);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    QTemporaryDir typical;
    daypaper::bench::makeBigCatalog(typical.path(), kTypicalRows);

    std::vector<double> programMs;
    std::vector<double> minimalMs;
    // Each round's two starts run back to back, so the ratio of the pair sees the
    // same machine; the median of those ratios is steadier than a ratio of medians.
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        for (auto [program, times] :
             {std::pair{DAYPAPER_MINIMAL_PROBE, &minimalMs}, std::pair{DAYPAPER_PROGRAM_PROBE, &programMs}}) {
            Probe probe;
            if (!startAndPaint(probe, QString::fromUtf8(program), typical.path(), home.path())) return 1;
            times->push_back(probe.paintedMs);
            stop(probe);
        }
        ratios.push_back(programMs.back() / minimalMs.back());
    }
    const double program = median(programMs);
    const double minimal = median(minimalMs);

    const double thumbnailsRatio = thumbnailsPaintRatio(typical.path(), home.path());
    if (thumbnailsRatio < 0) return 1;

    QTemporaryDir big;
    const QString catalog = daypaper::bench::makeBigCatalog(big.path());
    Probe withBig;
    if (!startAndPaint(withBig, QStringLiteral(DAYPAPER_PROGRAM_PROBE), big.path(), home.path())) return 1;
    const double bigPaintMs = withBig.paintedMs;
    const double peak = settledPeakMiB(withBig, catalog);
    stop(withBig);
    Probe floor;
    if (!startAndPaint(floor, QStringLiteral(DAYPAPER_MINIMAL_PROBE), big.path(), home.path())) return 1;
    const double floorPeak = peakMiB(floor.process.processId());
    stop(floor);

    reportRow("start-up to first paint, 1,000-row catalog, median ms", program);
    reportRow("\"Hello world!\" Qt Widgets window to first paint, median ms", minimal);
    reportRow("start-up / \"Hello world!\", median of paired rounds", median(ratios), "<= 1.25");
    reportRow("first paint with the shown rows' thumbnails to make / with none, median of paired rounds",
              thumbnailsRatio, "<= 1.1");
    reportRow("start-up to first paint, 1,000,000-row catalog, ms", bigPaintMs);
    reportRow("peak memory, 1,000,000-row catalog open, MiB", peak);
    reportRow("peak memory of the \"Hello world!\" window, MiB", floorPeak);
    return 0;
}
