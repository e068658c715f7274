#include "platform/DesktopWallpaper.h"

#include "platform/ConfigFolder.h"
#include "platform/DesktopTools.h"

#include <QMutex>
#include <QUrl>

#include <glib.h>

namespace daypaper::platform {

namespace {

// Never destroyed: workers may apply a wallpaper while the process ends.
QMutex& commandLock() {
    static auto* lock = new QMutex;
    return *lock;
}
QStringList& userCommand() {
    static auto* command = new QStringList;
    return *command;
}

bool isDesktop(const QStringList& desktops, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (desktops.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    }
    return false;
}

// A GVariant string literal, as gsettings parses its value argument.
QString gvariantString(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

// The string a GVariant text (as gsettings prints a value) holds; nothing when it is
// not a string.
std::optional<QString> gvariantText(const QByteArray& printed) {
    GVariant* value =
        g_variant_parse(G_VARIANT_TYPE_STRING, printed.trimmed().constData(), nullptr, nullptr, nullptr);
    if (!value) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(g_variant_get_string(value, nullptr));
    g_variant_unref(value);
    return text;
}

QString fileUri(const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

DesktopCommand gsettings(const char* schema, const char* key, const QString& value) {
    return {QStringLiteral("gsettings"),
            {QStringLiteral("set"), QLatin1String(schema), QLatin1String(key), value}};
}

QStringList desktopsOf(const QString& currentDesktop) {
    return currentDesktop.split(u':', Qt::SkipEmptyParts);
}

QString settingsHint() {
    return QStringLiteral(
               "name a command that sets the wallpaper in [wallpaper] command= of %1/daypaper.conf")
        .arg(configFolder());
}

// A gsettings write can end with 0 and yet not be stored (no session bus to reach the
// settings service): the value is read back.
std::optional<QString> setAndReadBack(const DesktopCommand& command) {
    if (auto failure = runTool(command.program, command.arguments).failure) {
        return failure;
    }
    const QString& schema = command.arguments[1];
    const QString& key = command.arguments[2];
    const std::optional<QString> wanted = gvariantText(command.arguments[3].toUtf8());
    const ToolRun read = runTool(command.program, {QStringLiteral("get"), schema, key});
    if (read.failure) {
        return read.failure;
    }
    if (gvariantText(read.output) != wanted) {
        return QStringLiteral("%1 %2 was not stored (is the session bus reachable?)").arg(schema, key);
    }
    return std::nullopt;
}

// Lists Xfce's per-monitor wallpaper properties and sets each.
std::optional<QString> applyOnXfce(const QString& path) {
    const QString tool = QStringLiteral("xfconf-query");
    const QStringList channel{QStringLiteral("-c"), QStringLiteral("xfce4-desktop")};
    const ToolRun list = runTool(tool, channel + QStringList{QStringLiteral("-l")});
    if (list.failure) {
        return list.failure;
    }
    int monitors = 0;
    for (const QString& line : QString::fromUtf8(list.output).split(u'\n')) {
        const QString property = line.trimmed();
        if (!property.endsWith(QLatin1String("/last-image"))) {
            continue;
        }
        ++monitors;
        const ToolRun set =
            runTool(tool, channel + QStringList{QStringLiteral("-p"), property, QStringLiteral("-s"), path});
        if (set.failure) {
            return set.failure;
        }
    }
    if (monitors == 0) {
        return QStringLiteral("Xfce lists no monitor background to set");
    }
    return std::nullopt;
}

std::optional<QString> applyWithTools(const QString& currentDesktop, const QString& path) {
    if (isDesktop(desktopsOf(currentDesktop), {"XFCE"})) {
        return applyOnXfce(path);
    }
    const std::vector<DesktopCommand> commands = wallpaperCommands(currentDesktop, path);
    if (commands.empty()) {
        return (currentDesktop.isEmpty()
                    ? QStringLiteral("no desktop is named in XDG_CURRENT_DESKTOP")
                    : QStringLiteral("the desktop \"%1\" is not one daypaper can set").arg(currentDesktop)) +
               QStringLiteral("; ") + settingsHint();
    }
    for (const DesktopCommand& command : commands) {
        const std::optional<QString> failure = command.program == QLatin1String("gsettings")
                                                   ? setAndReadBack(command)
                                                   : runTool(command.program, command.arguments).failure;
        if (failure) {
            return failure;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<DesktopCommand> wallpaperCommands(const QString& currentDesktop, const QString& path) {
    const QStringList desktops = desktopsOf(currentDesktop);
    const QString uri = gvariantString(fileUri(path));
    if (isDesktop(desktops, {"KDE"})) {
        return {{QStringLiteral("plasma-apply-wallpaperimage"), {path}}};
    }
    if (isDesktop(desktops, {"X-Cinnamon", "Cinnamon"})) {
        return {gsettings("org.cinnamon.desktop.background", "picture-uri", uri),
                gsettings("org.cinnamon.desktop.background", "picture-options", "'zoom'")};
    }
    if (isDesktop(desktops, {"MATE"})) {
        return {gsettings("org.mate.background", "picture-filename", gvariantString(path)),
                gsettings("org.mate.background", "picture-options", "'zoom'")};
    }
    if (isDesktop(desktops, {"GNOME", "Unity", "Budgie", "Pantheon", "ubuntu"})) {
        return {gsettings("org.gnome.desktop.background", "picture-uri", uri),
                gsettings("org.gnome.desktop.background", "picture-uri-dark", uri),
                gsettings("org.gnome.desktop.background", "picture-options", "'zoom'")};
    }
    return {};
}

void setWallpaperCommand(const QStringList& command) {
    const QMutexLocker lock(&commandLock());
    userCommand() = command;
}

std::optional<QString> applyDesktopWallpaper(const QString& path) {
    QStringList command;
    {
        const QMutexLocker lock(&commandLock());
        command = userCommand();
    }
    if (!command.isEmpty()) {
        if (auto failure = startCommand(command.first(), command.mid(1) << path, kCommandWaitMs)) {
            return *failure +
                   QStringLiteral("; check [wallpaper] command= in %1/daypaper.conf").arg(configFolder());
        }
        return std::nullopt;
    }
    return applyWithTools(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), path);
}

}  // namespace daypaper::platform
