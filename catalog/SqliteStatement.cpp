/*
 * Carries one SQL statement from text to results: the constructor prepares it, bind() fills its
 * parameters, step() moves to a row and value() reads that row's columns. QVariant holds the
 * values in both directions, by the engine's storage classes. The connection must be open and
 * outlive the statement, since failures are raised through it.
 */
#include "catalog/SqliteStatement.h"

#include "catalog/SqliteConnection.h"
#include "platform/Error.h"

#include <sqlite3.h>

namespace daypaper::catalog {

namespace {

// The engine gives null where a column has no such name, as for the origin of an expression; that
// becomes a null string.
QString utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace

SqliteStatement::SqliteStatement(SqliteConnection& connection, const QString& sql) : connection_(connection) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the handle is settled here before
        // raising.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        connection.raiseLastError();
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    // The variant's own type picks the storage class. Types without a case go in as their text, a
    // QDate for example as 2024-01-31.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine take its own copy, needed because bytes ends with this
        // block. An empty array is bound as a zero-length blob, not as NULL.
        rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QString text = value.toString();
        // The length is in bytes, two for each UTF-16 unit: "abc" gives 6.
        rc = sqlite3_bind_text16(stmt_, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) {
        connection_.raiseLastError();
    }
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Does not return, so step() needs no value for this path.
    connection_.raiseLastError();
}

void SqliteStatement::execute() {
    while (step()) {
    }
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_); }

QString SqliteStatement::columnName(int column) const { return utf8(sqlite3_column_name(stmt_, column)); }

QString SqliteStatement::originTable(int column) const {
    return utf8(sqlite3_column_table_name(stmt_, column));
}

QString SqliteStatement::originColumn(int column) const {
    return utf8(sqlite3_column_origin_name(stmt_, column));
}

QString SqliteStatement::declaredType(int column) const {
    return utf8(sqlite3_column_decltype(stmt_, column));
}

QVariant SqliteStatement::value(int column) const {
    // Asks for the type of this row's value, not the column's declared type; SQLite lets the two
    // differ from row to row.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        // Copies the bytes, as the engine's pointer lasts only until the next step or finalize.
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
    }
    default: {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
        // The byte count is halved to get UTF-16 units: 6 bytes make 3.
        return QVariant(QString::fromUtf16(text, sqlite3_column_bytes16(stmt_, column) / 2));
    }
    }
}

}  // namespace daypaper::catalog
