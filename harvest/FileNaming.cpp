#include "harvest/FileNaming.h"

#include "harvest/DelimitedSplit.h"
#include "platform/LogText.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>

namespace daypaper::harvest {

namespace {

// Hex digits of the digest a replaced name carries: one name in four thousand million
// shares it.
constexpr qsizetype kDigestLength = 8;
// The longest kind's suffix the digest goes before (".jpeg" with its full stop).
constexpr qsizetype kLongestSuffix = 5;

// A run of file-name characters holding a full stop and three word characters after
// it; default options keep \w to ASCII letters, digits and the low line.
QString fileNameMatch(const QString& segment) {
    const QRegularExpression pattern(QStringLiteral(R"(([^<>/\\\|:""\*\?=]+)\.\w{3})"));
    const QRegularExpressionMatch match = pattern.match(segment);
    return match.hasMatch() ? match.captured(0) : QString();
}

bool portable(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' ||
           u == u'_' || u == u'-';
}

// The names pictures were stored under before a digest told apart names that differ
// only in the characters replaced.
QString portableName(const QString& name) {
    QString portableText;
    portableText.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (portable(c)) {
            portableText += c;
            continue;
        }
        portableText += u'_';
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    return portableText;
}

// The names pictures were stored under before: only the characters no file name can
// hold, and control and direction characters, replaced.
QString earlierName(QString name) {
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) {
        name.replace(c, u'_');
    }
    for (QChar& c : name) {
        if (platform::isControlOrDirection(c.unicode())) {
            c = u'_';
        }
    }
    return name;
}

// The name a picture is stored under: its portable name, and when that replaced
// anything, a short digest of the service's own name before the kind's suffix, so that
// two names never share a file.
QString storedName(const QString& name) {
    const QString portable = portableName(name);
    if (portable == name) {
        return name;
    }
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(kDigestLength));
    const qsizetype dot = portable.lastIndexOf(u'.');
    if (dot > 0 && portable.size() - dot <= kLongestSuffix) {
        return portable.left(dot) + u'-' + digest + portable.mid(dot);
    }
    return portable + u'-' + digest;
}

// The file of name in folder: under its stored name, else under the first earlier form
// of it a file has; the stored name when none has.
QString existingOf(const QString& folder, const QString& name) {
    if (name.isEmpty()) {
        return {};
    }
    const QString path = folder + storedName(name);
    if (QFileInfo::exists(path)) {
        return path;
    }
    for (const QString& earlier : {portableName(name), earlierName(name)}) {
        if (QFileInfo::exists(folder + earlier)) {
            return folder + earlier;
        }
    }
    return path;
}

QString matchOrSegment(const QString& segment) {
    const QString match = fileNameMatch(segment);
    return match.isEmpty() ? segment : match;
}

}  // namespace

QString lastSegment(const QString& url) {
    const QStringList items = delimitedSplit(url, u'/');
    return items.isEmpty() ? QString() : items.last();
}

QString downloadName(const QString& segment) { return storedName(matchOrSegment(segment)); }

QString storedPictureName(const QString& segment) {
    const QString name = fileNameMatch(segment);
    return name.isEmpty() ? QString() : storedName(name);
}

QString storedDownloadFile(const QString& folder, const QString& segment) {
    return existingOf(folder, matchOrSegment(segment));
}

QString storedPictureFile(const QString& folder, const QString& segment) {
    return existingOf(folder, fileNameMatch(segment));
}

}  // namespace daypaper::harvest
