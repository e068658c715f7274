#include "harvest/FileNaming.h"

#include "harvest/DelimitedSplit.h"
#include "platform/LogText.h"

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

// Control and direction characters make a name that shows as another (one ending in
// "exe.jpg" that is a ".jpg"): they are replaced like the characters a name cannot hold.
QString withoutControls(QString name) {
    for (QChar& c : name) {
        if (platform::isControlOrDirection(c.unicode())) {
            c = u'_';
        }
    }
    return name;
}

}  // namespace

QString lastSegment(const QString& url) {
    const QStringList items = delimitedSplit(url, u'/');
    return items.isEmpty() ? QString() : items.last();
}

QString downloadName(const QString& segment) {
    QString name = fileNameMatch(segment);
    if (name.isEmpty()) {
        name = segment;
    }
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) {
        name.replace(c, u'_');
    }
    return withoutControls(name);
}

QString storedPictureName(const QString& segment) { return withoutControls(fileNameMatch(segment)); }

}  // namespace daypaper::harvest
