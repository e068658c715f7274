#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace daypaper::platform {

// The one writer of the desktop entries the program writes, as GLib, systemd and every
// desktop's session read them.

// An Exec value that starts program with arguments: every word in double quotes with
// the characters reserved there ("\"", "`", "$", "\\") escaped, and "%" doubled. GLib and
// systemd look for the first word as a file before they turn "%%" into "%", so a
// program whose path holds "%" is started through env, which they find.
QString execLine(const QString& program, const QStringList& arguments = {});

// The text of a [Desktop Entry] group holding keys in their order, each value escaped
// as a string value ("\\" for a backslash). Raises an error naming the key when a value
// holds a control character: a line break would start a key of its own.
QByteArray desktopEntryText(const QList<std::pair<QString, QString>>& keys);

}  // namespace daypaper::platform
