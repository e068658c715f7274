// The catalog grid's thumbnails: from a grid as tall as a screen shown to every row it
// shows having its thumbnail, with an empty shared thumbnail cache (each thumbnail made
// from its 1920x1080 JPEG) and with a warm one (each read from the cache). The grid is
// made anew each time, so nothing is kept in memory between the two.
#include "bench/BenchReport.h"
#include "bench/MillionRowCatalog.h"
#include "bench/StoredPictures.h"
#include "catalog/CatalogModule.h"
#include "harvest/ImageFolder.h"
#include "ui/CatalogGrid.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <vector>

using daypaper::bench::median;
using daypaper::bench::reportRow;

namespace {

constexpr int kRounds = 15;
constexpr int kRows = 1000;
// More than a screenful of the newest rows have their pictures stored.
constexpr int kStored = 60;
const QSize kScreenfulGrid(491, 1080);

bool everyShownRowHasItsThumbnail(const daypaper::ui::CatalogGrid& grid) {
    const int last = grid.rowAt(grid.viewport()->height() - 1);
    for (int row = grid.rowAt(0); row <= last; ++row) {
        if (!grid.model()->index(row, 1).data(Qt::DecorationRole).isValid()) return false;
    }
    return grid.rowAt(0) >= 0;
}

// Milliseconds from the grid shown to its rows' thumbnails there; -1 when they never come.
double screenfulMs(daypaper::catalog::CatalogModule& dm, int* rowsShown) {
    daypaper::ui::CatalogGrid grid(dm.sharedQuery, nullptr);
    grid.resize(kScreenfulGrid);
    QElapsedTimer timer;
    timer.start();
    grid.show();
    const QDeadlineTimer deadline(20000);
    // Asking the rows only once nothing is being made leaves the user interface thread to
    // the grid meanwhile.
    while (grid.thumbnails().busy() || !everyShownRowHasItsThumbnail(grid)) {
        if (deadline.hasExpired()) return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *rowsShown = grid.rowAt(grid.viewport()->height() - 1) - grid.rowAt(0) + 1;
    QThreadPool::globalInstance()->waitForDone();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QApplication application(argc, argv);

    const QTemporaryDir folder;
    const QString catalog = daypaper::bench::makeBigCatalog(folder.path(), kRows);
    daypaper::harvest::setImageFolderOverride(folder.path() + QStringLiteral("/image/"));
    daypaper::bench::storeNewestPictures(daypaper::harvest::imageFolder(), kRows, kStored);
    daypaper::catalog::CatalogModule dm(catalog);
    dm.newestFirstList();

    std::vector<double> cold;
    std::vector<double> warm;
    int rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        QDir(cache.path() + QStringLiteral("/thumbnails")).removeRecursively();
        cold.push_back(screenfulMs(dm, &rows));
        warm.push_back(screenfulMs(dm, &rows));
        if (cold.back() < 0 || warm.back() < 0) {
            std::fprintf(stderr, "the thumbnails did not come\n");
            return 1;
        }
    }
    const QByteArray screenful = "a screenful (" + QByteArray::number(rows) + " rows)";
    reportRow(("thumbnails of " + screenful + ", empty cache, median ms").constData(), median(cold));
    reportRow(("thumbnails of " + screenful + ", warm cache, median ms").constData(), median(warm), "<= 20");
    return 0;
}
