#pragma once

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace daypaper::catalog {

class SqliteConnection;

// One prepared statement; finalized when destroyed. Failures raise the engine's message.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // index is 1-based, as the engine counts parameters. Text is bound as text,
    // integers as integers, an invalid QVariant as NULL.
    void bind(int index, const QVariant& value);

    // Steps once: true when a row is ready, false when the statement is done.
    bool step();
    // Runs a statement that returns no rows to its end.
    void execute();

    int columnCount() const;
    QString columnName(int column) const;
    // Where a result column comes from, for writing edits back.
    QString originTable(int column) const;
    QString originColumn(int column) const;
    // The column's declared type in its table; empty for an expression.
    QString declaredType(int column) const;
    QVariant value(int column) const;

private:
    SqliteConnection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace daypaper::catalog
