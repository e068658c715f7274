#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace daypaper::test {

// A key of a GSettings schema as the desktop reads it (through the dconf back end);
// empty when the schema or the key does not exist.
QString gsetting(const char* schema, const char* key);
// Sets a string key and waits until the back end has stored it; false when the
// schema or the key does not exist.
bool setGsetting(const char* schema, const char* key, const char* value);

// xfconf-query on the channel xfce4-desktop for one property, with further arguments
// (none: read it). The property's value when reading, "" after a write; nothing when
// the tool failed.
std::optional<QString> xfconfProperty(const QString& property, const QStringList& arguments = {});

}  // namespace daypaper::test
