/*
 * Fills a table of libcurl functions at run time and hands it out by reference. The first call to
 * curlLibrary() loads, resolves and initialises; its outcome, good or bad, is kept for the life of
 * the process.
 */
#include "harvest/CurlLibrary.h"

#include "platform/Error.h"

#include <QLibrary>

#include <optional>

namespace daypaper::harvest {

namespace {

// Holds either the filled table or, with curl empty, the reason for the failure.
struct Loaded {
    std::optional<CurlLibrary> curl;
    QString error;
};

Loaded load() {
    // Kept loaded, and never destroyed, for the life of the process.
    static auto* const library = new QLibrary(QStringLiteral("curl"), 4);
    if (!library->load()) {
        return {std::nullopt, library->errorString()};
    }
    // Function is deduced from the table's field, so each symbol is cast to the type its curl
    // header declares. The first one missing stops the chain below.
    const auto resolve = []<class Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(library->resolve(name));
        return function != nullptr;
    };
    CurlLibrary curl{};
    if (!resolve(curl.globalInit, "curl_global_init") || !resolve(curl.easyInit, "curl_easy_init") ||
        !resolve(curl.easyCleanup, "curl_easy_cleanup") || !resolve(curl.easyReset, "curl_easy_reset") ||
        !resolve(curl.easySetopt, "curl_easy_setopt") || !resolve(curl.easyPerform, "curl_easy_perform") ||
        !resolve(curl.easyStrerror, "curl_easy_strerror") ||
        !resolve(curl.slistAppend, "curl_slist_append") ||
        !resolve(curl.slistFreeAll, "curl_slist_free_all")) {
        return {std::nullopt, library->errorString()};
    }
    // Has to precede every easy handle, so it is done before the table is given out.
    if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return {std::nullopt, QStringLiteral("initialisation failed")};
    }
    return {curl, {}};
}

}  // namespace

const CurlLibrary& curlLibrary() {
    // Initialised once even when several threads call first: the others wait. A failed load is not
    // tried again; each later call raises the same error.
    static const Loaded loaded = load();
    if (!loaded.curl) {
        throw Error(QStringLiteral("Could not load the HTTP library: %1").arg(loaded.error));
    }
    return *loaded.curl;
}

}  // namespace daypaper::harvest
