// Build-time tool: creates a catalog file from a schema script.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

// Reads the whole script into memory and runs it in one call. Exits with 0 on success, 1 on a file
// or SQL failure and 2 on wrong usage.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCHEMA.sql CATALOG.db\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream script;
    script << in.rdbuf();

    sqlite3* db = nullptr;
    // An existing file is opened, not replaced, so a plain CREATE TABLE fails if its table is
    // already there.
    int rc = sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &message);
    }
    if (rc != SQLITE_OK) {
        // message is set only by sqlite3_exec; a failed open is explained by the connection.
        std::fprintf(stderr, "%s: %s\n", argv[2], message ? message : sqlite3_errmsg(db));
    }
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
