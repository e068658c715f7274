#pragma once

#include <QByteArray>
#include <QString>

namespace daypaper::harvest {

// The charset a reply body is decoded with, from its Content-Type header and, for
// HTML and XML types, from the body itself; empty means byte for byte.
QByteArray replyCharset(const QByteArray& body, const QByteArray& contentType);

// Decodes body with the named charset; a name no converter knows decodes byte for
// byte (each byte the character with the same code).
QString decodeCharset(const QByteArray& body, const QByteArray& charset);

// A reply body as text: replyCharset, then decodeCharset.
QString decodeReplyText(const QByteArray& body, const QByteArray& contentType);

}  // namespace daypaper::harvest
