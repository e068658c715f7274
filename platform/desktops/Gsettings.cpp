/*
 * Sets a background by running the gsettings tool once for each key a subclass lists, and checks
 * it by reading the same keys back. handOver writes the keys in list order, notShowing asks for
 * that list again and compares each key with what was meant, and shown reads only the picture key.
 * No state is kept between calls, so an answer comes from a fresh run of the tool.
 */
#include "platform/desktops/Gsettings.h"

#include "platform/DesktopTools.h"

#include <QUrl>

#include <glib.h>

namespace daypaper::platform::desktops {

namespace {

// The string a GVariant text (as gsettings prints a value) holds; nothing when it is
// not a string.
std::optional<QString> gvariantText(const QByteArray& printed) {
    GVariant* value =
        g_variant_parse(G_VARIANT_TYPE_STRING, printed.trimmed().constData(), nullptr, nullptr, nullptr);
    if (!value) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(g_variant_get_string(value, nullptr));
    g_variant_unref(value);
    return text;
}

// What the key holds, or why it could not be read.
std::optional<QString> readKey(const GsettingsDesktop::Key& key, std::optional<QString>& failure) {
    const ToolRun read = runTool(QStringLiteral("gsettings"),
                                 {QStringLiteral("get"), QLatin1String(key.schema), QLatin1String(key.key)});
    // Nothing returned with failure unset means the key was read but did not hold a string.
    failure = read.failure;
    return read.failure ? std::nullopt : gvariantText(read.output);
}

}  // namespace

QString gvariantString(const QString& text) {
    QString escaped = text;
    // Backslashes go first: done second, they would double the one put before a quote, and that
    // quote would end the literal. So it's becomes 'it\'s'.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

QString fileUri(const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

std::optional<QString> GsettingsDesktop::handOver(const QString& path) const {
    for (const Key& key : keys(path)) {
        const ToolRun set =
            runTool(QStringLiteral("gsettings"),
                    {QStringLiteral("set"), QLatin1String(key.schema), QLatin1String(key.key), key.value});
        // Stops at the first failure; keys written before it stay set.
        if (set.failure) {
            return set.failure;
        }
    }
    return std::nullopt;
}

std::optional<NotShown> GsettingsDesktop::notShowing(const QString& path) const {
    // Every key written: one not stored now is not stored later either.
    for (const Key& key : keys(path)) {
        std::optional<QString> failure;
        const std::optional<QString> held = readKey(key, failure);
        if (failure) {
            return NotShown{*failure, true};
        }
        // Both sides are parsed before comparing, as gsettings may quote the same text
        // differently: it's is printed in double quotes.
        if (held != gvariantText(key.value.toUtf8())) {
            return NotShown{QStringLiteral("%1 %2 was not stored (is the session bus reachable?)")
                                .arg(key.schema, key.key),
                            true};
        }
    }
    return std::nullopt;
}

std::optional<QString> GsettingsDesktop::shown() const {
    std::optional<QString> failure;
    const std::optional<QString> held = readKey(pictureKey(), failure);
    if (!held) {
        return std::nullopt;
    }
    // A URI that is not a local file gives an empty path.
    return pictureIsUri() ? QUrl(*held).toLocalFile() : *held;
}

}  // namespace daypaper::platform::desktops
