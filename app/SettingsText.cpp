/*
 * Turns the bytes of a settings file into text, finds and edits its keys, and writes it back. The
 * constructor decodes the bytes or marks the whole text unreadable; after that the text itself is
 * the only state, with no parsed copy beside it. Reading a value, changing one and looking for a
 * password each scan the text afresh, so they see earlier edits. To save a change, pass the result
 * of readSettingsBytes to SettingsText, call setValue, then writeSettingsBytes; until that last
 * call nothing reaches the disk.
 */
#include "app/SettingsText.h"

#include "platform/AddressMask.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/UserFiles.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <glib.h>

#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace daypaper::app {

namespace {

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

// No settings file is larger: a bigger one is not read.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

// The value text a desktop entry holds for value (GLib's own escaping).
QString escaped(const QString& value) {
    const std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> keys(g_key_file_new(), g_key_file_free);
    // A throwaway key file does the escaping: the string goes in plain and comes out raw. A
    // leading space becomes "\s", which the trimming in scan would otherwise lose, and a newline
    // becomes "\n", so the value stays on one line.
    g_key_file_set_string(keys.get(), "v", "v", value.toUtf8().constData());
    const std::unique_ptr<gchar, void (*)(gchar*)> text(g_key_file_get_value(keys.get(), "v", "v", nullptr),
                                                        [](gchar* owned) { g_free(owned); });
    return QString::fromUtf8(text.get());
}

// The file a link at path names, followed to its end (a dotfiles link is written
// through); path itself when it is no link.
QString writtenFile(const QString& path) {
    QFileInfo file(path);
    for (int links = 0; file.isSymLink(); ++links) {
        // Forty links are followed; if the fortieth still leads to a link, this gives up, so a
        // ring of links cannot loop forever. A link to a missing file ends the loop too, and its
        // target is the file then created.
        if (links == 40) {
            throw Error(QStringLiteral("Cannot write %1: too many levels of links").arg(path));
        }
        file.setFile(file.symLinkTarget());
    }
    return file.absoluteFilePath();
}

// The permission bits a new file gets from the umask, which only the system's own
// account of the process tells without changing it.
mode_t umaskMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    const QByteArray text = status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("Umask:")) {
            bool read = false;
            // The mask is octal text: 0022 gives 0666 & ~0022 = 0644.
            const uint mask = line.mid(6).trimmed().toUInt(&read, 8);
            if (read) {
                return 0666 & ~mode_t(mask);
            }
        }
    }
    return 0600;  // unknown: as private as can be
}

}  // namespace

std::optional<QString> readValue(const QString& raw, QString* why) {
    // The value is wrapped as the one key of a small key file, so GLib applies its own rules. It
    // must be a single line, as a newline in it would start another line of that file; values from
    // scan hold none.
    const QByteArray entry = "[v]\nv=" + raw.toUtf8() + '\n';
    const std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> keys(g_key_file_new(), g_key_file_free);
    GError* error = nullptr;
    gchar* value = nullptr;
    if (g_key_file_load_from_data(keys.get(), entry.constData(), gsize(entry.size()), G_KEY_FILE_NONE,
                                  &error)) {
        value = g_key_file_get_string(keys.get(), "v", "v", &error);
    }
    // Both results get an owner before the first return, so neither leaks on either path; a null
    // one is never handed to its free function.
    const std::unique_ptr<gchar, void (*)(gchar*)> owned(value, [](gchar* text) { g_free(text); });
    const std::unique_ptr<GError, void (*)(GError*)> failure(error, g_error_free);
    if (failure) {
        if (why) {
            *why = QString::fromUtf8(failure->message);
        }
        return std::nullopt;
    }
    return QString::fromUtf8(value);
}

SettingsText::SettingsText(QByteArray bytes) {
    if (bytes.startsWith(kByteOrderMark)) {
        byteOrderMark_ = kByteOrderMark;
        bytes.remove(0, kByteOrderMark.size());
    }
    // Stateless makes a sequence cut off at the end an error instead of input awaiting more.
    // ConvertInitialBom keeps a second mark as a character, so it is written back too.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text_ = utf8.decode(bytes);
    if (utf8.hasError() || text_.contains(QChar(0))) {
        unreadable_ = QStringLiteral(
            "not UTF-8 text (a byte of another encoding, or a zero byte, is in it): "
            "save it as UTF-8, or remove the line that holds the byte");
        // With no text, scan finds no lines and every lookup gives nothing, while the input, its
        // mark put back in front, is kept for bytes().
        text_.clear();
        unreadBytes_ = byteOrderMark_ + bytes;
        byteOrderMark_.clear();
    }
}

QList<SettingsText::Place> SettingsText::scan() const {
    QList<Place> places;
    QString section;
    qsizetype start = 0;
    int number = 0;
    while (start < text_.size()) {
        const qsizetype newline = text_.indexOf(u'\n', start);
        // The end lies just past the newline, so places follow each other without gaps: "[a]\nk=1"
        // gives 0 to 4 and 4 to 7. setValue relies on this to cut whole lines.
        const qsizetype end = newline < 0 ? text_.size() : newline + 1;
        Place place{{}, start, end};
        Line& line = place.line;
        line.number = ++number;
        QString text = text_.mid(start, (newline < 0 ? end : newline) - start);
        if (text.endsWith(u'\r')) {
            text.chop(1);
        }
        line.text = text.trimmed();
        if (line.text.isEmpty()) {
            line.kind = Line::Kind::Blank;
        } else if (line.text.startsWith(u'#') || line.text.startsWith(u';')) {
            line.kind = Line::Kind::Comment;
        } else if (line.text.startsWith(u'[') && line.text.endsWith(u']')) {
            line.kind = Line::Kind::Section;
            // An empty name, as in "[]", puts the keys after it outside any section.
            section = line.text.mid(1, line.text.size() - 2).trimmed();
        } else if (const qsizetype equals = line.text.indexOf(u'='); equals > 0) {
            line.kind = section.isEmpty() ? Line::Kind::KeyOutsideSection : Line::Kind::Key;
            // The first "=" splits the line, so a value may hold more of them. A line that starts
            // with "=" has no key and counts as unknown.
            line.key = line.text.left(equals).trimmed();
            line.value = line.text.mid(equals + 1).trimmed();
        } else {
            line.kind = Line::Kind::Unknown;
        }
        line.section = section;
        places << place;
        start = end;
    }
    return places;
}

QList<SettingsText::Line> SettingsText::lines() const {
    QList<Line> lines;
    for (const Place& place : scan()) {
        lines << place.line;
    }
    return lines;
}

std::optional<QString> SettingsText::value(const QString& section, const QString& key) const {
    std::optional<QString> raw;
    for (const Place& place : scan()) {
        if (place.line.kind == Line::Kind::Key && place.line.section == section && place.line.key == key) {
            raw = place.line.value;
        }
    }
    // Only the last copy is decoded: if it is malformed the result is nothing, even when an
    // earlier copy is fine.
    return raw ? readValue(*raw) : std::nullopt;
}

void SettingsText::setValue(const QString& section, const QString& key, const std::optional<QString>& value) {
    if (unreadable_) {
        throw Error(QStringLiteral("The settings file is not changed: %1").arg(*unreadable_));
    }
    const QList<Place> places = scan();
    // These pointers point into places, which must stay unchanged while they are used.
    QList<const Place*> copies;
    const Place* sectionEnd = nullptr;
    for (const Place& place : places) {
        const Line& line = place.line;
        if (line.section != section) {
            continue;
        }
        if (line.kind == Line::Kind::Section && !sectionEnd) {
            sectionEnd = &place;
        } else if (line.kind == Line::Kind::Key) {
            // Each key moves the insertion point on, also in a later section of the same name.
            // Comments after the last key therefore stay below a new one.
            sectionEnd = &place;
            if (line.key == key) {
                copies << &place;
            }
        }
    }
    const QString text = key + u'=' + (value ? escaped(*value) : QString());
    // From the end, so that the places before stay where they are.
    for (qsizetype i = copies.size() - 1; i >= 0; --i) {
        const Place& copy = *copies[i];
        if (i == copies.size() - 1 && value) {
            // The line keeps its own line end.
            const QString old = text_.mid(copy.start, copy.end - copy.start);
            const QString ending = old.endsWith(QLatin1String("\r\n")) ? QStringLiteral("\r\n")
                                   : old.endsWith(u'\n')               ? QStringLiteral("\n")
                                                                       : QString();
            text_.replace(copy.start, copy.end - copy.start, text + ending);
        } else {
            // Reached for the earlier copies, and for the last one too when there is no value.
            text_.remove(copy.start, copy.end - copy.start);
        }
    }
    // Without this return, removing a key that is not set would add an empty "key=" line.
    if (!copies.isEmpty() || !value) {
        return;
    }
    // New lines take the file's own line end.
    const QString newline =
        text_.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (sectionEnd) {
        QString inserted = text + newline;
        // A last line without a line end needs one first, or both keys would share a line:
        // "[a]\nk=1" becomes "[a]\nk=1\nj=2\n".
        if (sectionEnd->end == text_.size() && !text_.endsWith(u'\n')) {
            inserted.prepend(newline);
        }
        text_.insert(sectionEnd->end, inserted);
        return;
    }
    if (!text_.isEmpty() && !text_.endsWith(u'\n')) {
        text_ += newline;
    }
    // A blank line sets the new section apart, except in an empty file.
    if (!text_.isEmpty()) {
        text_ += newline;
    }
    text_ += u'[' + section + u']' + newline + text + newline;
}

bool SettingsText::holdsPassword() const {
    if (unreadable_) {
        return true;  // not known: kept private
    }
    for (const Place& place : scan()) {
        const QString& text = place.line.kind == Line::Kind::Key ? place.line.value : place.line.text;
        // The text holds user information exactly when taking it out changes something.
        if (platform::withoutUserInfo(text) != text) {
            return true;
        }
    }
    return false;
}

QByteArray SettingsText::bytes() const {
    return unreadable_ ? unreadBytes_ : byteOrderMark_ + text_.toUtf8();
}

QByteArray readSettingsBytes(const QString& path) {
    return platform::readUserFile(path, kMaxSettingsBytes).value_or(QByteArray());
}

void writeSettingsBytes(const QString& path, const SettingsText& text) {
    if (const auto why = text.unreadable()) {
        throw Error(
            QStringLiteral("%1 is not changed, and none of its settings are used: %2").arg(path, *why));
    }
    // The link is resolved first because a rename onto it would replace the link itself.
    const QString file = writtenFile(path);
    struct stat status {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(file).constData(), &status) == 0) {
        // Renaming over a file needs write permission on its folder only, so a read-only file has
        // to be refused here.
        if ((status.st_mode & S_IWUSR) == 0) {
            throw Error(QStringLiteral("%1 is read-only, so it is not changed; make it writable (chmod u+w) "
                                       "to save settings here")
                            .arg(path));
        }
        mode = status.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = umaskMode();
    } else {
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, systemErrorText()));
    }
    if (text.holdsPassword()) {
        // This only takes bits away: 0644 becomes 0600, and 0600 stays as it is.
        mode &= 0700;
    }
    platform::makeFolder(QFileInfo(file).path());
    platform::writeWholeFile(file, text.bytes(), mode);
}

}  // namespace daypaper::app
