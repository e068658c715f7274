/*
 * Opens the catalog file on demand, applies the settings and turns engine failures into
 * exceptions: CatalogInUse for a lock, Error for the rest. db_ is set only after every setting has
 * succeeded, so a non-null handle means a configured connection.
 */
#include "catalog/SqliteConnection.h"

#include "catalog/CatalogInUse.h"
#include "platform/Error.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace daypaper::catalog {

SqliteConnection::SqliteConnection(QString database) : database_(std::move(database)) {}

SqliteConnection::~SqliteConnection() { close(); }

const QStringList& SqliteConnection::settingStatements() {
    static const QStringList statements{
        QStringLiteral("PRAGMA cache_size = 10000"), QStringLiteral("PRAGMA locking_mode = Exclusive"),
        QStringLiteral("PRAGMA synchronous = Full"), QStringLiteral("PRAGMA journal_mode = Delete"),
        QStringLiteral("PRAGMA foreign_keys = On"),
    };
    return statements;
}

void SqliteConnection::open() {
    if (db_) {
        return;
    }
    if (!fileExists()) {
        throw Error(QStringLiteral("There is no catalog at %1").arg(path()));
    }
    sqlite3* db = nullptr;
    // A relative name is resolved against the current folder at this moment.
    int rc = sqlite3_open_v2(database_.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // Set before the settings run, so that they too wait for a lock instead of failing at
        // once.
        rc = sqlite3_busy_timeout(db, kBusyTimeoutMs);
    }
    // The first failing setting ends the loop and leaves its code in rc for the test below.
    for (qsizetype i = 0; rc == SQLITE_OK && i < settingStatements().size(); ++i) {
        rc = sqlite3_exec(db, settingStatements()[i].toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // Copied before the close, because the engine's text belongs to the connection. db is null
        // when the engine could not allocate one; the text then comes from the code alone.
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        // The settings read the file: a lock held since another daypaper wrote is met here.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            throw CatalogInUse(message);
        }
        throw Error(message);
    }
    db_ = db;
}

QString SqliteConnection::path() const { return QFileInfo(database_).absoluteFilePath(); }

bool SqliteConnection::fileExists() const { return QFileInfo::exists(database_); }

void SqliteConnection::close() {
    if (db_) {
        // With statements still unfinalized, close_v2 defers the real close until the last of them
        // is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteConnection::raiseLastError() const {
    if (!db_) {
        throw Error(QStringLiteral("The catalog connection is closed"));
    }
    // Message and code describe the latest engine call on this connection, so this must run right
    // after the failure, before another call replaces them.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    const int code = sqlite3_errcode(db_);
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        throw CatalogInUse(message);
    }
    throw Error(message);
}

}  // namespace daypaper::catalog
