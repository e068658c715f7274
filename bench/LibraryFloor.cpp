// The floor of a background run's memory: a process with the libraries the program
// links for it (Qt Core, Network and D-Bus, SQLite), libcurl loaded and initialised
// as the program loads it, one catalog query and one GET on a worker thread, and
// nothing else. "library_floor <catalog file> <address>"; exits 0 when both worked.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QLibrary>
#include <QNetworkCookie>
#include <QThread>

#include <curl/curl.h>
#include <sqlite3.h>

namespace {

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

bool catalogQuery(const char* file) {
    sqlite3* db = nullptr;
    const bool done =
        sqlite3_open(file, &db) == SQLITE_OK &&
        sqlite3_exec(db, "create table if not exists t (a); insert into t values (1); select * from t",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

bool fetch(const char* address) {
    QLibrary library(QStringLiteral("curl"), 4);
    const auto init = reinterpret_cast<decltype(&curl_global_init)>(library.resolve("curl_global_init"));
    const auto easyInit = reinterpret_cast<decltype(&curl_easy_init)>(library.resolve("curl_easy_init"));
    const auto setopt = reinterpret_cast<decltype(&curl_easy_setopt)>(library.resolve("curl_easy_setopt"));
    const auto perform = reinterpret_cast<decltype(&curl_easy_perform)>(library.resolve("curl_easy_perform"));
    if (!init || !easyInit || !setopt || !perform || init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return false;
    }
    CURL* curl = easyInit();
    setopt(curl, CURLOPT_URL, address);
    setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    setopt(curl, CURLOPT_TIMEOUT, 30L);
    return perform(curl) == CURLE_OK;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3 || !catalogQuery(argv[1])) {
        return 1;
    }
    // Referenced, so that the linker keeps the libraries the program links.
    const QNetworkCookie cookie("a", "b");
    QDBusConnection::sessionBus();
    bool fetched = false;
    QThread* worker = QThread::create([&] { fetched = fetch(argv[2]); });
    worker->start();
    worker->wait();
    delete worker;
    return fetched && !cookie.name().isEmpty() ? 0 : 1;
}
