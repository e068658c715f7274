/*
 * Builds desktop entry text with two layers of escaping. execLine quotes the words of a command,
 * and desktopEntryText then doubles every backslash in a value, those from execLine included, so a
 * caller passes an Exec value on without escaping it in between.
 */
#include "platform/DesktopEntry.h"

#include "platform/Error.h"

namespace daypaper::platform {

namespace {

// A word of an Exec value, in double quotes.
QString execWord(const QString& word) {
    QString quoted;
    for (const QChar c : word) {
        // The word a$b becomes "a\$b" here, and "a\\$b" once desktopEntryText has written it.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
        if (c == u'%') {
            quoted += u'%';  // a field code otherwise
        }
    }
    return u'"' + quoted + u'"';
}

}  // namespace

QString execLine(const QString& program, const QStringList& arguments) {
    QStringList words;
    if (program.contains(u'%')) {
        words << QStringLiteral("env");
    }
    words << execWord(program);
    for (const QString& argument : arguments) {
        words << execWord(argument);
    }
    return words.join(u' ');
}

QByteArray desktopEntryText(const QList<std::pair<QString, QString>>& keys) {
    QString text = QStringLiteral("[Desktop Entry]\n");
    for (const auto& [key, value] : keys) {
        for (const QChar c : value) {
            if (c.category() == QChar::Other_Control) {
                // Thrown before any text is returned, so no partial entry results; a tab is
                // reported as U+0009.
                throw Error(
                    QStringLiteral("%1 cannot hold the character U+%2 in a desktop entry")
                        .arg(key,
                             QStringLiteral("%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper()));
            }
        }
        text += key + u'=' + QString(value).replace(u'\\', QStringLiteral("\\\\")) + u'\n';
    }
    return text.toUtf8();
}

}  // namespace daypaper::platform
