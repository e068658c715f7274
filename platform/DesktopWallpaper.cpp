#include "platform/DesktopWallpaper.h"

#include "platform/ExitGuard.h"

#include <QMutex>
#include <QProcess>
#include <QUrl>

#include <memory>
#include <thread>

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

QString fileUri(const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

DesktopCommand gsettings(const char* schema, const char* key, const QString& value) {
    return {QStringLiteral("gsettings"),
            {QStringLiteral("set"), QLatin1String(schema), QLatin1String(key), value}};
}

QStringList desktopsOf(const QString& currentDesktop) {
    return currentDesktop.split(u':', Qt::SkipEmptyParts);
}

// Lists Xfce's per-monitor wallpaper properties and sets each; runs on a thread of
// its own so that nobody waits for it, but the process does not end before it has
// set them.
void applyOnXfce(const QString& path) {
    std::thread([path, settingsWrite = std::make_shared<WriteInProgress>()] {
        QProcess list;
        list.start(QStringLiteral("xfconf-query"),
                   {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")});
        if (!list.waitForFinished(10000)) return;
        const QStringList properties = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
        for (const QString& property : properties) {
            if (property.trimmed().endsWith(QLatin1String("/last-image"))) {
                QProcess::startDetached(
                    QStringLiteral("xfconf-query"),
                    {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                     property.trimmed(), QStringLiteral("-s"), path});
            }
        }
    }).detach();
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

QStringList applyDesktopWallpaper(const QString& path) {
    std::vector<DesktopCommand> commands;
    {
        const QMutexLocker lock(&commandLock());
        if (!userCommand().isEmpty()) {
            commands.push_back({userCommand().first(), userCommand().mid(1) << path});
        }
    }
    if (commands.empty()) {
        const QString current = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        if (isDesktop(desktopsOf(current), {"XFCE"})) {
            applyOnXfce(path);
            return {};
        }
        commands = wallpaperCommands(current, path);
    }
    QStringList notStarted;
    for (const DesktopCommand& command : commands) {
        if (!QProcess::startDetached(command.program, command.arguments)) {
            notStarted << command.program;
        }
    }
    return notStarted;
}

}  // namespace daypaper::platform
