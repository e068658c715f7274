#include "platform/AddressMask.h"

#include <QUrl>

namespace daypaper::platform {

namespace {

const QString kMask = QStringLiteral("***");

// Where the user information of the address that begins at start (just after its
// "://", or at the start of a bare address) ends, within [start, end): its last "@";
// -1 when it has none.
qsizetype userInfoEnd(const QString& text, qsizetype start, qsizetype end) {
    const qsizetype at = text.lastIndexOf(u'@', end - 1);
    return at >= start ? at : -1;
}

// Whether c ends an address repeated in a message.
bool endsAddress(QChar c) {
    return c.isSpace() || c == u'\'' || c == u'"' || c == u'<' || c == u'>' || c == u'`';
}

}  // namespace

QString withoutUserInfo(const QString& address) {
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype start = scheme < 0 ? 0 : scheme + 3;
    const qsizetype at = userInfoEnd(address, start, address.size());
    if (at < 0) {
        return address;
    }
    return address.left(start) + kMask + address.mid(at);
}

QString withoutUserInfoOf(const QString& text, const QStringList& addresses) {
    QString masked = text;
    for (const QString& address : addresses) {
        const qsizetype scheme = address.indexOf(QStringLiteral("://"));
        const qsizetype start = scheme < 0 ? 0 : scheme + 3;
        const qsizetype at = userInfoEnd(address, start, address.size());
        // Too short to look for: it would mask words of the message, not a secret.
        if (at - start < 3) {
            continue;
        }
        const QString userInfo = address.mid(start, at - start);
        masked.replace(userInfo, kMask);
        masked.replace(QUrl::fromPercentEncoding(userInfo.toUtf8()), kMask);
    }
    // Each "scheme://" up to where the address it begins ends.
    for (qsizetype scheme = masked.indexOf(QStringLiteral("://")); scheme >= 0;
         scheme = masked.indexOf(QStringLiteral("://"), scheme + 3)) {
        const qsizetype start = scheme + 3;
        qsizetype end = start;
        while (end < masked.size() && !endsAddress(masked[end])) {
            ++end;
        }
        const qsizetype at = userInfoEnd(masked, start, end);
        if (at >= 0) {
            masked.replace(start, at - start, kMask);
        }
    }
    return masked;
}

}  // namespace daypaper::platform
