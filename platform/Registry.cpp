#include "platform/Registry.h"

#include "platform/ConfigFolder.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/UserFiles.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace daypaper::platform {

namespace {

bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'/');
}

}  // namespace

void raiseFailedToSetData(const QString& valueName) {
    throw Error(QStringLiteral("Failed to set data for '%1'").arg(valueName));
}

QString RegistryKey::currentUserHive() {
    const QString hive = configFolder() + QStringLiteral("/registry/HKEY_CURRENT_USER");
    // Made whenever it is missing: a hive left half made (a failed mkdir, a kill
    // between the levels) would otherwise fail every later run.
    try {
        makeFolder(hive + QStringLiteral("/Control Panel/Desktop"));
    } catch (const Error& error) {
        throw Error(QStringLiteral("Cannot make the key Control Panel\\Desktop: %1").arg(error.message()));
    }
    return hive;
}

namespace {

// No value the program keeps is longer: a path, a number.
constexpr qint64 kMaxValueBytes = 64 * 1024;

}  // namespace

std::optional<RegistryKey> RegistryKey::openCurrentUser(const QString& keyPath) {
    const QStringList parts = keyPath.split(u'\\', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!isPlainName(part)) {
            return std::nullopt;
        }
    }
    const QString folder = currentUserHive() + u'/' + parts.join(u'/');
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    return RegistryKey(folder);
}

void RegistryKey::writeString(const QString& name, const QString& data) const {
    if (!isPlainName(name)) {
        raiseFailedToSetData(name);
    }
    // Written whole or not at all: a reader never sees half a value, and a failed write
    // leaves the old one.
    try {
        writeWholeFile(folder_ + u'/' + name, data.toUtf8());
    } catch (const Error&) {
        raiseFailedToSetData(name);
    }
}

std::optional<QString> RegistryKey::readString(const QString& name) const {
    if (!isPlainName(name)) {
        return std::nullopt;
    }
    const std::optional<QByteArray> data = readUsableUserFile(folder_ + u'/' + name, kMaxValueBytes);
    return data ? std::optional(QString::fromUtf8(*data)) : std::nullopt;
}

}  // namespace daypaper::platform
