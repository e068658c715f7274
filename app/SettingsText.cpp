#include "app/SettingsText.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <glib.h>

#include <memory>

namespace daypaper::app {

namespace {

// The text of a line without its line end, trimmed.
QByteArray content(const QByteArray& bytes, qsizetype start, qsizetype end) {
    QByteArray line = bytes.mid(start, end - start);
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    return line.trimmed();
}

// The value text a desktop entry holds for value (GLib's own escaping).
QByteArray escaped(const QString& value) {
    const std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> keys(g_key_file_new(), g_key_file_free);
    g_key_file_set_string(keys.get(), "v", "v", value.toUtf8().constData());
    const std::unique_ptr<gchar, void (*)(gchar*)> text(g_key_file_get_value(keys.get(), "v", "v", nullptr),
                                                        [](gchar* owned) { g_free(owned); });
    return QByteArray(text.get());
}

std::optional<QString> unescaped(const QByteArray& raw) {
    const QByteArray entry = "[v]\nv=" + raw + '\n';
    const std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> keys(g_key_file_new(), g_key_file_free);
    if (!g_key_file_load_from_data(keys.get(), entry.constData(), gsize(entry.size()), G_KEY_FILE_NONE,
                                   nullptr)) {
        return std::nullopt;
    }
    gchar* value = g_key_file_get_string(keys.get(), "v", "v", nullptr);
    if (!value) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

}  // namespace

SettingsText::SettingsText(QByteArray bytes) : bytes_(std::move(bytes)) {}

SettingsText::Place SettingsText::find(const QString& section, const QString& key) const {
    Place place;
    QString current;
    // A byte-order mark belongs to no line's text.
    qsizetype start = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes_.size()) {
        const qsizetype newline = bytes_.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes_.size() : newline + 1;
        const QByteArray line = content(bytes_, start, end);
        if (line.startsWith('[') && line.endsWith(']')) {
            current = QString::fromUtf8(line.mid(1, line.size() - 2)).trimmed();
            if (current == section && !place.sectionEnd) {
                place.sectionEnd = Line{start, end};
            }
        } else if (!line.isEmpty() && !line.startsWith('#') && !line.startsWith(';') && current == section) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0) {
                place.sectionEnd = Line{start, end};
                if (QString::fromUtf8(line.left(equals)).trimmed() == key) {
                    place.key = Line{start, end};  // the last one counts, as the reader takes it
                }
            }
        }
        start = end;
    }
    return place;
}

std::optional<QString> SettingsText::value(const QString& section, const QString& key) const {
    const Place place = find(section, key);
    if (!place.key) {
        return std::nullopt;
    }
    const QByteArray line = content(bytes_, place.key->start, place.key->end);
    return unescaped(line.mid(line.indexOf('=') + 1).trimmed());
}

void SettingsText::setValue(const QString& section, const QString& key, const std::optional<QString>& value) {
    const Place place = find(section, key);
    if (!value) {
        if (place.key) {
            bytes_.remove(place.key->start, place.key->end - place.key->start);
        }
        return;
    }
    const QByteArray text = key.toUtf8() + '=' + escaped(*value);
    if (place.key) {
        // The line keeps its own line end.
        const QByteArray old = bytes_.mid(place.key->start, place.key->end - place.key->start);
        const QByteArray ending = old.endsWith("\r\n") ? "\r\n" : old.endsWith('\n') ? "\n" : "";
        bytes_.replace(place.key->start, place.key->end - place.key->start, text + ending);
        return;
    }
    // New lines take the file's own line end.
    const QByteArray newline = bytes_.contains("\r\n") ? "\r\n" : "\n";
    if (place.sectionEnd) {
        QByteArray inserted = text + newline;
        qsizetype at = place.sectionEnd->end;
        if (at == bytes_.size() && !bytes_.isEmpty() && !bytes_.endsWith('\n')) {
            inserted.prepend(newline);
        }
        bytes_.insert(at, inserted);
        return;
    }
    if (!bytes_.isEmpty() && !bytes_.endsWith('\n')) {
        bytes_ += newline;
    }
    if (!bytes_.isEmpty()) {
        bytes_ += newline;
    }
    bytes_ += '[' + section.toUtf8() + ']' + newline + text + newline;
}

QByteArray readSettingsBytes(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

void writeSettingsBytes(const QString& path, const SettingsText& text) {
    platform::makeFolder(QFileInfo(path).path());
    const std::optional<QString> proxy = text.value(QStringLiteral("network"), QStringLiteral("proxy"));
    if (proxy && !QUrl(proxy->trimmed()).password().isEmpty()) {
        platform::writePrivateWholeFile(path, text.bytes());
    } else {
        platform::writeWholeFile(path, text.bytes());
    }
}

}  // namespace daypaper::app
