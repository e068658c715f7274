#include "harvest/FileNaming.h"

#include "harvest/DelimitedSplit.h"
#include "platform/LogText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace daypaper::harvest {

namespace {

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

QString existingOf(const QString& folder, const QString& name, const QString& earlier) {
    if (name.isEmpty()) {
        return {};
    }
    const QString path = folder + name;
    if (earlier == name || QFileInfo::exists(path) || !QFileInfo::exists(folder + earlier)) {
        return path;
    }
    return folder + earlier;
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

QString downloadName(const QString& segment) { return portableName(matchOrSegment(segment)); }

QString storedPictureName(const QString& segment) { return portableName(fileNameMatch(segment)); }

QString storedDownloadFile(const QString& folder, const QString& segment) {
    const QString name = matchOrSegment(segment);
    return existingOf(folder, portableName(name), earlierName(name));
}

QString storedPictureFile(const QString& folder, const QString& segment) {
    const QString name = fileNameMatch(segment);
    return existingOf(folder, portableName(name), earlierName(name));
}

}  // namespace daypaper::harvest
