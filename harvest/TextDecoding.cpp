/*
 * Turns a reply's bytes into text in two steps: a charset name is chosen from the Content-Type
 * and, for some types, from the body, then the body is converted with it. Qt's decoder is tried
 * first, iconv for names Qt does not know, and Latin-1 last, so an unknown charset still yields
 * text instead of an error.
 */
#include "harvest/TextDecoding.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>

#include <iconv.h>

#include <cerrno>

namespace daypaper::harvest {

namespace {

struct MediaType {
    QByteArray mime;     // "type/subtype", lower case
    QByteArray charset;  // the charset parameter, as given
};

// Type and parameter names are matched in any case and quotes around the value are dropped:
// Text/HTML; Charset="GBK" gives "text/html" and "GBK". If charset is repeated, the last one
// counts.
MediaType parseContentType(const QByteArray& header) {
    const QList<QByteArray> parts = header.split(';');
    MediaType type{parts.value(0).trimmed().toLower(), {}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype eq = parameter.indexOf('=');
        // Above 0, not -1 alone, so a parameter without a name is skipped as well.
        if (eq > 0 && parameter.left(eq).trimmed().toLower() == "charset") {
            QByteArray value = parameter.mid(eq + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            type.charset = value;
        }
    }
    return type;
}

bool isHtml(const QByteArray& mime) {
    return mime == "text/html" || mime == "text/html-sandboxed" || mime == "application/xhtml+xml";
}

bool isXmlApplication(const QByteArray& mime) {
    return mime == "application/xml" || (mime.startsWith("application/") && mime.endsWith("+xml"));
}

bool isXmlText(const QByteArray& mime) {
    return mime == "text/xml" || mime == "text/xml-external-parsed-entity" ||
           (mime.startsWith("text/") && mime.endsWith("+xml"));
}

bool isJson(const QByteArray& mime) {
    return mime == "application/json" || (mime.startsWith("application/") && mime.endsWith("+json"));
}

// The first charset declared in a meta tag, either <meta charset=...> or inside an
// http-equiv Content-Type's content attribute.
QByteArray metaCharset(const QByteArray& body) {
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([\\w.:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the ASCII markup can be searched before the real
    // charset is known.
    const QString text = QString::fromLatin1(body);
    for (auto tags = meta.globalMatch(text); tags.hasNext();) {
        const auto found = charset.match(tags.next().captured());
        if (found.hasMatch()) {
            return found.captured(1).toLatin1();
        }
    }
    return {};
}

// A byte order mark outranks the declaration, which must stand at the very start and within the
// first 1024 bytes. With neither, the result is UTF-8, so it is never empty.
QByteArray xmlCharset(const QByteArray& body) {
    if (body.startsWith("\xEF\xBB\xBF")) return "UTF-8";
    if (body.startsWith("\xFF\xFE")) return "UTF-16LE";
    if (body.startsWith("\xFE\xFF")) return "UTF-16BE";
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^>]*?encoding\\s*=\\s*[\"']([\\w.:-]+)[\"']"));
    const auto found = declaration.match(QString::fromLatin1(body.left(1024)));
    return found.hasMatch() ? found.captured(1).toLatin1() : QByteArray("UTF-8");
}

// Decodes with iconv; false when iconv does not know the charset. Bytes that are not
// valid in it become U+FFFD.
bool decodeWithIconv(const QByteArray& body, const QByteArray& charset, QString& out) {
    // Naming the byte order matches QChar's layout in memory and keeps iconv from writing a byte
    // order mark first.
    const char* target = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    iconv_t cd = iconv_open(target, charset.constData());
    if (cd == iconv_t(-1)) {
        return false;
    }
    // A first guess of one unit per byte, plus one so that the size is never 0 and doubling always
    // grows it.
    out.resize(body.size() + 1);
    char* in = const_cast<char*>(body.constData());
    size_t inLeft = size_t(body.size());
    std::size_t written = 0;
    while (inLeft > 0) {
        const std::size_t room = std::size_t(out.size()) - written;
        // Counted in 16-bit units. A one-byte body starts with 2, which is doubled to 4 before
        // iconv is called.
        if (room < 4) {
            out.resize(out.size() * 2);
            continue;
        }
        char* dst = reinterpret_cast<char*>(out.data() + written);
        size_t dstLeft = room * 2;
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        // iconv moves dst even when it stops early, so what it converted before an error is kept.
        // The count is an index, not a pointer, because resizing may move the buffer.
        written = std::size_t(reinterpret_cast<QChar*>(dst) - out.data());
        if (rc != size_t(-1)) {
            break;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else {  // EILSEQ or EINVAL: one bad or cut-off byte
            // Skipping a single byte lets the next round try again right after it, and guarantees
            // progress.
            out[qsizetype(written++)] = QChar::ReplacementCharacter;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(qsizetype(written));
    return true;
}

}  // namespace

// The order of the tests decides. For HTML a meta tag beats the header's charset; for XML
// application types the header's charset is not consulted at all.
QByteArray replyCharset(const QByteArray& body, const QByteArray& contentType) {
    const MediaType type = parseContentType(contentType);
    // Must come before the XML test, which application/xhtml+xml would also pass.
    if (isHtml(type.mime)) {
        const QByteArray declared = metaCharset(body);
        if (!declared.isEmpty()) return declared;
    } else if (isXmlApplication(type.mime)) {
        return xmlCharset(body);
    }
    if (!type.charset.isEmpty()) return type.charset;
    // Must come before the general text/ rule, which would give these types ISO-8859-1.
    if (isXmlText(type.mime)) return "us-ascii";
    if (type.mime.startsWith("text/")) return "ISO-8859-1";
    // JSON text is UTF-8 by definition.
    if (isJson(type.mime)) return "UTF-8";
    return {};
}

QString decodeCharset(const QByteArray& body, const QByteArray& charset) {
    if (charset.isEmpty()) {
        return QString::fromLatin1(body);
    }
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) {
        return decoder.decode(body);
    }
    // Reached only for names Qt's decoder does not know.
    QString text;
    if (decodeWithIconv(body, charset, text)) {
        return text;
    }
    return QString::fromLatin1(body);
}

QString decodeReplyText(const QByteArray& body, const QByteArray& contentType) {
    return decodeCharset(body, replyCharset(body, contentType));
}

}  // namespace daypaper::harvest
