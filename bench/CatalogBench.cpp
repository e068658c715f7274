// The catalog operations on a catalog of a million rows: the daily look-up and the
// first page of each list must stay fast as the catalog grows.
#include "bench/MillionRowCatalog.h"
#include "catalog/CatalogEntrySave.h"
#include "catalog/CatalogModule.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const QString& catalogPath() {
    static QTemporaryDir dir;
    static const QString path = daypaper::bench::makeBigCatalog(dir.path());
    return path;
}

void ImageLookup(benchmark::State& state) {
    daypaper::catalog::CatalogModule dm(catalogPath());
    int i = 0;
    for (auto _ : state) {
        const QString url =
            daypaper::bench::bigCatalogUrl((qint64(i++) * 7919) % daypaper::bench::kCatalogRows);
        benchmark::DoNotOptimize(dm.imageLookup(url));
    }
}
BENCHMARK(ImageLookup)->Unit(benchmark::kMicrosecond);

template <void (daypaper::catalog::CatalogModule::*List)()>
void FirstPage(benchmark::State& state) {
    daypaper::catalog::CatalogModule dm(catalogPath());
    for (auto _ : state) {
        (dm.*List)();
        benchmark::DoNotOptimize(dm.sharedQuery.rowCount());
    }
}
BENCHMARK(FirstPage<&daypaper::catalog::CatalogModule::recentList>)
    ->Name("RecentList")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstPage<&daypaper::catalog::CatalogModule::fullList>)
    ->Name("FullListFirstPage")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstPage<&daypaper::catalog::CatalogModule::newestFirstList>)
    ->Name("NewestFirstListFirstPage")
    ->Unit(benchmark::kMicrosecond);

// The day's catalog entry as the download saves it: the check that the address is new,
// the insert synced to disk (the cost of surviving a power cut), and the newest-first
// list.
void DailyEntrySave(benchmark::State& state) {
    daypaper::catalog::CatalogModule dm(catalogPath());
    qint64 day = daypaper::bench::kCatalogRows;
    for (auto _ : state) {
        const QString url = daypaper::bench::bigCatalogUrl(day++);
        daypaper::catalog::saveCatalogEntry(dm, {.imageUrl = [&url] { return url; },
                                                 .caption = [] { return QStringLiteral("caption"); },
                                                 .explain = [] { return QStringLiteral("explain"); },
                                                 .setExplain = [](const QString&) {}});
    }
}
BENCHMARK(DailyEntrySave)->Unit(benchmark::kMillisecond);

long residentKiB() {
    FILE* status = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (status) {
        if (std::fscanf(status, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(status);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Scrolling the grid down to row 5,000 fetches 50 rows at a time; memory follows the
// rows fetched, not the million stored.
void ScrollTo5000(benchmark::State& state) {
    daypaper::catalog::CatalogModule dm(catalogPath());
    long grown = 0;
    for (auto _ : state) {
        dm.fullList();
        const long before = residentKiB();
        while (dm.sharedQuery.rowCount() < 5000)
            dm.sharedQuery.fetchMore();
        grown = std::max(grown, residentKiB() - before);
    }
    // A label rather than counters, so that the report's CSV keeps one set of columns.
    state.SetLabel(std::to_string(dm.sharedQuery.rowCount()) + " rows; memory grew " + std::to_string(grown) +
                   " KiB");
}
BENCHMARK(ScrollTo5000)->Unit(benchmark::kMillisecond);

// A title click on 100,000 fetched rows: the in-memory sort by caption alone.
void Sort100kByCaption(benchmark::State& state) {
    daypaper::catalog::CatalogModule dm(catalogPath());
    dm.fullList();
    while (dm.sharedQuery.rowCount() < 100000)
        dm.sharedQuery.fetchMore();
    const int caption = dm.sharedQuery.fieldIndex(QStringLiteral("caption"));
    bool descending = true;
    for (auto _ : state) {
        dm.sharedQuery.sortRows(caption, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
}
BENCHMARK(Sort100kByCaption)->Unit(benchmark::kMillisecond);

// The full list's statement run by the sqlite3 shell, all rows to /dev/null, for
// comparison with the program's first page above.
void SqliteShellFullList(benchmark::State& state) {
    const std::string command = "sqlite3 -batch '" + catalogPath().toStdString() +
                                "' 'select * from image   order by date desc  ' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 shell failed");
    }
}
BENCHMARK(SqliteShellFullList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The catalog's wait pointer uses a timer, which wants an application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
