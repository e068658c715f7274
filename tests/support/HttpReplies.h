#pragma once

#include "tests/support/FakeHttpServer.h"

#include <QByteArray>
#include <QByteArrayList>

namespace daypaper::test {

// Replies the HTTP client tests script, and reading the requests they record.

inline QByteArray okReply(const QByteArray& body, const QByteArrayList& headers = {}) {
    return FakeHttpServer::response("HTTP/1.1 200 OK", headers, body);
}

inline QByteArray redirectReply(const QByteArray& location, const QByteArrayList& more = {}) {
    return FakeHttpServer::response("HTTP/1.1 302 Found", QByteArrayList{"Location: " + location} + more,
                                    "moved");
}

// A header's value in a recorded request; empty when it has none.
inline QByteArray headerValue(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n')) {
        if (line.startsWith(name + ": ")) return line.mid(name.size() + 2).trimmed();
    }
    return {};
}

}  // namespace daypaper::test
