#pragma once

#include <QString>
#include <QTemporaryDir>

struct sqlite3;

namespace daypaper::test {

struct CatalogRow {
    QString image;
    QString caption;
    QString explain;
    QString date;
};

// First column of the first row of query on connection db, as text.
QString scalar(sqlite3* db, const QString& query);
// Inserts row through connection db; returns its id.
qint64 insertRow(sqlite3* db, const CatalogRow& row);

// A catalog file made from the shipped schema in a folder of its own, with a second
// connection of the test's own to fill and inspect it.
class TempCatalog {
public:
    TempCatalog();
    ~TempCatalog();

    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(QStringLiteral("image.db")); }

    // Inserts a row through the test's connection; returns its id.
    qint64 insert(const CatalogRow& row);
    // Inserts rows numbered 1 to count (ids 1 to count in an empty catalog): address
    // http://h/pN.jpg, caption cN, description eN, dated 2026-01-01 plus
    // (N - 1) / rowsPerDay days.
    void insertNumbered(int count, int rowsPerDay = 1);
    // Runs statement through the test's connection; returns the engine's result code.
    int exec(const QString& statement);
    // First column of the first row of query, as text.
    QString scalar(const QString& query);
    // Lets go of the test's connection (and its locks).
    void disconnect();

private:
    sqlite3* db();

    QTemporaryDir dir_;
    sqlite3* db_ = nullptr;
};

}  // namespace daypaper::test
