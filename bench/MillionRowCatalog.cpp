/*
 * Builds a catalog database by running the schema file, then inserting generated rows through one
 * reused prepared statement. Row content depends only on the row number and row count. That lets
 * bigCatalogUrl give a row's address again without opening the database.
 */
#include "bench/MillionRowCatalog.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace daypaper::bench {

QString bigCatalogUrl(qint64 i) {
    return QStringLiteral("http://cn.bing.com/th?id=OHR.Picture%1_ZH-CN1234567890_1920x1080.jpg").arg(i);
}

QString makeBigCatalog(const QString& folder, int rows) {
    const QString file = QDir(folder).filePath(QStringLiteral("image.db"));
    QFile schema(QStringLiteral(DAYPAPER_SCHEMA_SQL));
    sqlite3* db = nullptr;
    const auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "cannot build the catalog (%s): %s\n", what, sqlite3_errmsg(db));
            std::exit(1);
        }
    };
    check(schema.open(QIODevice::ReadOnly), "schema");
    check(sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK, "open");
    check(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "schema");
    // One transaction spans the inserts, since otherwise each would commit by itself; synchronous
    // off skips waiting for the disk.
    check(sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK,
          "begin");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into image (caption, image, explain, date) values (?,?,?,?)", -1, &insert,
                       nullptr);
    const QDate first(2000, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const QByteArray url = bigCatalogUrl(i).toUtf8();
        // Integer division gives three rows a day: rows 0 to 2 get 2000-01-01, row 3 gets
        // 2000-01-02.
        const QByteArray date = first.addDays(i / 3).toString(Qt::ISODate).toUtf8();
        // Scatters caption numbers out of row order: with 1000 rows, row 1 gets 919. The product
        // passes 32 bits at a million rows, hence qint64.
        const QByteArray caption =
            "第" + QByteArray::number((qint64(i) * 7919) % rows) + "张图片的标题 (© 摄影师)";
        sqlite3_bind_text(insert, 1, caption.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, url.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "图片的说明文字", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    sqlite3_close(db);
    return file;
}

}  // namespace daypaper::bench
