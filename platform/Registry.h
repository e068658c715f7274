#pragma once

#include <QString>

#include <optional>

namespace daypaper::platform {

// The current user's registry hive, kept as files: a key is a folder under
// ${XDG_CONFIG_HOME:-$HOME/.config}/daypaper/registry/HKEY_CURRENT_USER (its "\"
// becoming "/"), a string value a file named after the value holding its data as UTF-8.
class RegistryKey {
public:
    // The hive's folder, with the key "Control Panel\Desktop" in it as a user profile
    // has it: made when missing, or an error that says why it cannot be.
    static QString currentUserHive();

    // Opens an existing key below HKEY_CURRENT_USER; never creates one.
    static std::optional<RegistryKey> openCurrentUser(const QString& keyPath);

    // Writes a string value; raises "Failed to set data for '%s'" when it cannot.
    void writeString(const QString& name, const QString& data) const;
    std::optional<QString> readString(const QString& name) const;

    const QString& folder() const { return folder_; }

private:
    explicit RegistryKey(QString folder) : folder_(std::move(folder)) {}
    QString folder_;
};

// Raised for a value that cannot be written; stands in for a missing key too, as the
// first write into a key that could not be opened.
[[noreturn]] void raiseFailedToSetData(const QString& valueName);

}  // namespace daypaper::platform
