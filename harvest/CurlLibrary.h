#pragma once

#include <curl/curl.h>

namespace daypaper::harvest {

// The libcurl calls the HTTP client makes. libcurl is loaded on the first request
// rather than at program start: its chain of TLS, Kerberos and LDAP libraries made
// the window's first paint about a third slower, and the first request runs on a
// worker anyway.
struct CurlLibrary {
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_reset) easyReset;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;
};

// Loads libcurl and initialises it, once; raises an Error when it cannot be loaded.
const CurlLibrary& curlLibrary();

}  // namespace daypaper::harvest
