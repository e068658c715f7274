#pragma once

#include "platform/Registry.h"

#include <QString>

namespace daypaper::test {

// A value under "Control Panel\Desktop" of the registry stand-in: its data, "<none>"
// when the value is absent, "<no key>" when the key is.
inline QString wallpaperValue(const QString& name) {
    const auto key = platform::RegistryKey::openCurrentUser(QStringLiteral("Control Panel\\Desktop"));
    return key ? key->readString(name).value_or(QStringLiteral("<none>")) : QStringLiteral("<no key>");
}

}  // namespace daypaper::test
