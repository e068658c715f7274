#pragma once

#include "tests/support/FakeHttpServer.h"

#include <QByteArray>
#include <QByteArrayList>

namespace daypaper::test {

// Replies the tests script, and reading the requests they record.

inline QByteArray okReply(const QByteArray& body, const QByteArrayList& headers = {}) {
    return FakeHttpServer::response("HTTP/1.1 200 OK", headers, body);
}

// A page of the service, and its picture archive.
inline QByteArray htmlReply(const QByteArray& body) {
    return FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: text/html; charset=utf-8"}, body);
}
inline QByteArray jsonReply(const QByteArray& body) {
    return FakeHttpServer::response("HTTP/1.1 200 OK", {"Content-Type: application/json"}, body);
}

inline QByteArray redirectReply(const QByteArray& location, const QByteArrayList& more = {}) {
    return FakeHttpServer::response("HTTP/1.1 302 Found", QByteArrayList{"Location: " + location} + more,
                                    "moved");
}

// The exact bytes the client sends for target on 127.0.0.1:port: the request line, Host,
// Accept, User-Agent and, when there is one, Cookie.
inline QByteArray expectedRequest(const QByteArray& target, quint16 port, const QByteArray& cookie = {}) {
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"
           "\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)" +
           (cookie.isEmpty() ? QByteArray() : "\r\nCookie: " + cookie) + "\r\n\r\n";
}

// A header's value in a recorded request; empty when it has none.
inline QByteArray headerValue(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n')) {
        if (line.startsWith(name + ": ")) return line.mid(name.size() + 2).trimmed();
    }
    return {};
}

}  // namespace daypaper::test
