#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace daypaper::app {

// The settings file as its user wrote it, changed key by key: comments, blank lines,
// the order of lines, line ends, unknown keys and unknown sections stay byte for byte;
// only the lines of the keys changed change.
class SettingsText {
public:
    explicit SettingsText(QByteArray bytes = {});

    // A key's value as a desktop entry reads it ("\s", "\\", ...); nothing when the key
    // is not set or its value cannot be read.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Sets a key to value, written as a desktop entry writes it: in place when the key
    // is set, else after the section's last key, else in a new section at the end. No
    // value removes the key's line.
    void setValue(const QString& section, const QString& key, const std::optional<QString>& value);

    const QByteArray& bytes() const { return bytes_; }

private:
    struct Line {
        qsizetype start = 0;  // where the line starts in bytes_
        qsizetype end = 0;    // after its line end
    };
    // The line of the key, and the line after which a new key of its section goes.
    struct Place {
        std::optional<Line> key;
        std::optional<Line> sectionEnd;
    };
    Place find(const QString& section, const QString& key) const;

    QByteArray bytes_;
};

// Reads the settings file at path; empty when there is none. Raises an error naming
// the file when it cannot be read.
QByteArray readSettingsBytes(const QString& path);

// Writes the settings file at path whole and durably (a temporary file beside it,
// synced, renamed); readable by its owner alone when it holds a proxy password.
// Raises an error naming the file when it cannot.
void writeSettingsBytes(const QString& path, const SettingsText& text);

}  // namespace daypaper::app
