/*
 * Swaps an address's scheme between http and https by replacing only the prefix.
 */
#include "catalog/PictureAddress.h"

namespace daypaper::catalog {

QString otherSchemeAddress(const QString& url) {
    static const QString http = QStringLiteral("http://");
    static const QString https = QStringLiteral("https://");
    // The order of the two tests is free: neither prefix begins with the other.
    if (url.startsWith(http)) {
        return https + url.mid(http.size());
    }
    if (url.startsWith(https)) {
        return http + url.mid(https.size());
    }
    return {};
}

}  // namespace daypaper::catalog
