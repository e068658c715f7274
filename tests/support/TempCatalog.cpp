#include "tests/support/TempCatalog.h"

#include <sqlite3.h>

#include <QDate>
#include <QFile>

#include <stdexcept>

namespace daypaper::test {

TempCatalog::TempCatalog() {
    QFile schema(QStringLiteral(DAYPAPER_SCHEMA_SQL));
    if (!schema.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the schema");
    }
    if (exec(QString::fromUtf8(schema.readAll())) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
}

TempCatalog::~TempCatalog() { disconnect(); }

sqlite3* TempCatalog::db() {
    if (!db_ && sqlite3_open(path().toUtf8().constData(), &db_) != SQLITE_OK) {
        throw std::runtime_error("cannot open the test catalog");
    }
    return db_;
}

void TempCatalog::disconnect() {
    sqlite3_close(db_);
    db_ = nullptr;
}

int TempCatalog::exec(const QString& statement) {
    return sqlite3_exec(db(), statement.toUtf8().constData(), nullptr, nullptr, nullptr);
}

qint64 TempCatalog::insert(const CatalogRow& row) { return insertRow(db(), row); }

void TempCatalog::insertNumbered(int count, int rowsPerDay) {
    for (int n = 1; n <= count; ++n) {
        insert({QStringLiteral("http://h/p%1.jpg").arg(n), QStringLiteral("c%1").arg(n),
                QStringLiteral("e%1").arg(n),
                QDate(2026, 1, 1).addDays((n - 1) / rowsPerDay).toString(Qt::ISODate)});
    }
}

QString TempCatalog::scalar(const QString& query) { return test::scalar(db(), query); }

qint64 insertRow(sqlite3* db, const CatalogRow& row) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "insert into image (image, caption, explain, date) values (?,?,?,?)", -1, &stmt,
                       nullptr);
    int index = 1;
    for (const QString* value : {&row.image, &row.caption, &row.explain, &row.date}) {
        const QByteArray text = value->toUtf8();
        sqlite3_bind_text(stmt, index++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    return sqlite3_last_insert_rowid(db);
}

QString scalar(sqlite3* db, const QString& query) {
    sqlite3_stmt* stmt = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return result;
}

}  // namespace daypaper::test
