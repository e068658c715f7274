// The catalog operations on a catalog of a million rows: the daily look-up and the
// first page of each list must stay fast as the catalog grows.
#include "catalog/Unit2.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRows = 1'000'000;

const QString& catalogPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("image.db");
        QFile schema(QStringLiteral(DAYPAPER_SCHEMA_SQL));
        schema.open(QIODevice::ReadOnly);
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into image (caption, image, explain, date) values (?,?,?,?)",
                           -1, &insert, nullptr);
        const QDate first(2000, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray url = "http://cn.bing.com/th?id=OHR.Picture" + QByteArray::number(i) +
                                   "_ZH-CN1234567890_1920x1080.jpg";
            const QByteArray date = first.addDays(i / 3).toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(insert, 1, "一张图片的标题 (© 摄影师)", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, url.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "图片的说明文字", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file;
    }();
    return path;
}

void ImageLookup(benchmark::State& state) {
    daypaper::catalog::TDataModule2 dm(catalogPath());
    int i = 0;
    for (auto _ : state) {
        const QString url = QStringLiteral("http://cn.bing.com/th?id=OHR.Picture%1_ZH-CN1234567890_1920x1080.jpg")
                                .arg((i++ * 7919) % kRows);
        benchmark::DoNotOptimize(dm.imageLookup(url));
    }
}
BENCHMARK(ImageLookup)->Unit(benchmark::kMicrosecond);

template <void (daypaper::catalog::TDataModule2::*List)()>
void FirstPage(benchmark::State& state) {
    daypaper::catalog::TDataModule2 dm(catalogPath());
    for (auto _ : state) {
        (dm.*List)();
        benchmark::DoNotOptimize(dm.fdqry1.rowCount());
    }
}
BENCHMARK(FirstPage<&daypaper::catalog::TDataModule2::recentList>)
    ->Name("RecentList")->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstPage<&daypaper::catalog::TDataModule2::fullList>)
    ->Name("FullListFirstPage")->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstPage<&daypaper::catalog::TDataModule2::newestFirstList>)
    ->Name("NewestFirstListFirstPage")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
