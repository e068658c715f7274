#include "app/Settings.h"

#include "platform/ConfigFolder.h"

#include <QFile>
#include <QSettings>
#include <QUrl>

#include <glib.h>

#include <memory>

namespace daypaper::app {

namespace {

QString settingsFile() { return platform::configFolder() + QStringLiteral("/daypaper.conf"); }

template <class T>
using GlibOwned = std::unique_ptr<T, void (*)(T*)>;

}  // namespace

bool isServiceBaseAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
           !address.endsWith(u'/');
}

QString serviceBaseAddress(const QString& compiledIn) {
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    const QVariant value = settings.value(QStringLiteral("service/address"));
    if (!value.isValid()) {
        return compiledIn;
    }
    const QString address = value.toString().trimmed();
    if (!isServiceBaseAddress(address)) {
        qWarning(
            "%s: [service] address \"%s\" is not an http:// or https:// address without a final \"/\"; "
            "using %s",
            qPrintable(settings.fileName()), qPrintable(address), qPrintable(compiledIn));
        return compiledIn;
    }
    return address;
}

QStringList wallpaperCommand() {
    // Read as a desktop entry is: QSettings would take the command's double quotes and
    // commas for syntax of its own.
    const QByteArray file = QFile::encodeName(settingsFile());
    const GlibOwned<GKeyFile> keys(g_key_file_new(), g_key_file_free);
    GError* error = nullptr;
    gchar* value = nullptr;
    if (g_key_file_load_from_file(keys.get(), file.constData(), G_KEY_FILE_NONE, &error)) {
        value = g_key_file_get_string(keys.get(), "wallpaper", "command", &error);
    }
    const GlibOwned<gchar> command(value, [](gchar* text) { g_free(text); });
    const GlibOwned<GError> failure(error, g_error_free);
    if (failure) {
        const bool notSet = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT) ||
                            g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_GROUP_NOT_FOUND) ||
                            g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_KEY_NOT_FOUND);
        if (!notSet) {
            qWarning("%s: no wallpaper command: %s", file.constData(), error->message);
        }
        return {};
    }
    if (QByteArray(command.get()).trimmed().isEmpty()) {
        return {};
    }
    gchar** words = nullptr;
    GError* splitError = nullptr;
    if (!g_shell_parse_argv(command.get(), nullptr, &words, &splitError)) {
        const GlibOwned<GError> splitFailure(splitError, g_error_free);
        qWarning("%s: [wallpaper] command \"%s\" cannot be split into words: %s", file.constData(),
                 command.get(), splitError->message);
        return {};
    }
    const GlibOwned<gchar*> owned(words, g_strfreev);
    QStringList result;
    for (gchar** word = words; *word; ++word) {
        result << QString::fromUtf8(*word);
    }
    return result;
}

}  // namespace daypaper::app
