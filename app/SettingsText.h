#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace daypaper::app {

// The settings file, read by the one set of rules the program reads it by and changed
// key by key: comments, blank lines, the order of lines, line ends, unknown keys and
// unknown sections stay byte for byte; only the lines of the keys changed change.
// The rules: UTF-8 text (a byte-order mark and CRLF line ends are fine; anything else
// makes the whole file unread), "[section]" and "key=value" lines, comments starting
// with "#" or ";", every line, section, key and value trimmed of white space (Unicode's
// too), a value read as a desktop entry reads it ("\s", "\\", ...), and of a key given
// twice the last one counts.
class SettingsText {
public:
    explicit SettingsText(QByteArray bytes = {});

    // One line as the rules take it; number counts from 1.
    struct Line {
        enum class Kind { Blank, Comment, Section, Key, KeyOutsideSection, Unknown };
        Kind kind = Kind::Blank;
        int number = 0;
        QString text;     // trimmed, without its line end
        QString section;  // the section it stands in (its own name for a section line)
        QString key;      // a key line's key
        QString value;    // a key line's value as it stands, trimmed
    };
    QList<Line> lines() const;

    // Why no line of the file is read (not UTF-8 text); nothing when it is read.
    std::optional<QString> unreadable() const { return unreadable_; }

    // A key's value as a desktop entry reads it ("\s", "\\", ...), its last copy's;
    // nothing when the key is not set or its value cannot be read.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets a key to value, written as a desktop entry writes it: in the place of its
    // last copy (the others removed) when the key is set, else after the section's
    // last key, else in a new section at the end. No value removes every copy. Raises
    // an error when the file is unreadable: it is not edited then.
    void setValue(const QString& section, const QString& key, const std::optional<QString>& value);

    // Whether any line, a comment's too, holds user information of an address (a
    // password, or a user a password may follow).
    bool holdsPassword() const;

    QByteArray bytes() const;

private:
    // A line's place in text_: from start to end, its line end included.
    struct Place {
        Line line;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    QList<Place> scan() const;

    QByteArray byteOrderMark_;
    QString text_;
    QByteArray unreadBytes_;  // the file as it is, when it is unreadable
    std::optional<QString> unreadable_;
};

// A value as it stands in the file, read as a desktop entry reads it ("\s", "\\", ...);
// nothing when it cannot be read, and then GLib's reason in why (which may quote raw).
std::optional<QString> readValue(const QString& raw, QString* why = nullptr);

// Reads the settings file at path as a file in a user-writable place is read (a
// regular file of bounded size); empty when there is none. Raises an error naming the
// file when it cannot be read.
QByteArray readSettingsBytes(const QString& path);

// Writes the settings file at path whole and durably (a temporary file beside it,
// synced, renamed); a link is written through to the file it names. The file keeps its
// permission bits (a new one takes the umask's) and is readable by its owner alone
// once any line holds a password. An unreadable or read-only file is not replaced.
// Raises an error naming the file and what to do when it cannot.
void writeSettingsBytes(const QString& path, const SettingsText& text);

}  // namespace daypaper::app
