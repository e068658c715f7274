#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace daypaper::catalog {

// The one connection to the catalog file. Closed until the first operation
// opens it; then open until destroyed. The engine waits a bounded time for another
// process's lock (kBusyTimeoutMs), then fails with CatalogInUse; every statement
// commits on its own.
class SqliteConnection {
public:
    // How long a statement waits for a lock another daypaper holds: long enough for
    // its own write to end, short enough not to freeze the window for long.
    static constexpr int kBusyTimeoutMs = 5000;

    explicit SqliteConnection(QString database = QStringLiteral("image.db"));
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the catalog file and runs the setting statements; does nothing when
    // already open. A missing file is not created: an empty one would hide where the
    // catalog really is. On failure the connection stays closed and the error is
    // raised.
    void open();
    // The catalog file, as an absolute path (resolved against the current folder now).
    QString path() const;
    bool fileExists() const;
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

    // Raises the engine's message for the last failure on this connection.
    [[noreturn]] void raiseLastError() const;

    // Run right after the file is opened, in this order.
    static const QStringList& settingStatements();

private:
    QString database_;
    sqlite3* db_ = nullptr;
};

}  // namespace daypaper::catalog
