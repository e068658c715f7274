/*
 * Reads and writes desktop settings for the tests: GSettings keys through GLib, Xfce's properties
 * through the xfconf-query program. Both GSettings functions go through one opener that looks up
 * schema and key first, because GLib aborts the process on an unknown one.
 */
#include "tests/desktop/DesktopSettings.h"

#include <QProcess>

#include <gio/gio.h>

#include <memory>

namespace daypaper::test {

namespace {

// A new GSettings each time: its back end then reads what another process stored last.
std::unique_ptr<GSettings, void (*)(gpointer)> open(const char* schema, const char* key) {
    GSettingsSchema* found =
        g_settings_schema_source_lookup(g_settings_schema_source_get_default(), schema, TRUE);
    const bool hasKey = found && g_settings_schema_has_key(found, key);
    GSettings* settings = hasKey ? g_settings_new_full(found, nullptr, nullptr) : nullptr;
    if (found) g_settings_schema_unref(found);
    // A null pointer is fine here: unique_ptr does not call its deleter for it.
    return {settings, g_object_unref};
}

}  // namespace

QString gsetting(const char* schema, const char* key) {
    const auto settings = open(schema, key);
    if (!settings) return {};
    gchar* value = g_settings_get_string(settings.get(), key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

bool setGsetting(const char* schema, const char* key, const char* value) {
    const auto settings = open(schema, key);
    if (!settings || !g_settings_set_string(settings.get(), key, value)) return false;
    g_settings_sync();
    return true;
}

std::optional<QString> xfconfProperty(const QString& property, const QStringList& arguments) {
    QProcess query;
    query.start("xfconf-query", QStringList{"-c", "xfce4-desktop", "-p", property} + arguments);
    // A program that could not be started ends here too, as waitForFinished then returns false.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        return std::nullopt;
    }
    // A read ends in a line break, which is cut: "5\n" becomes "5".
    return QString::fromUtf8(query.readAllStandardOutput()).chopped(arguments.isEmpty() ? 1 : 0);
}

}  // namespace daypaper::test
