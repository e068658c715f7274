#include "platform/DesktopWallpaper.h"

#include "platform/ConfigFolder.h"
#include "platform/DesktopTools.h"
#include "platform/LogText.h"
#include "platform/ReadBackDesktops.h"
#include "platform/desktops/Plasma.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>
#include <QUrl>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <utility>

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
std::atomic<bool> lockScreenFollows{false};

Q_LOGGING_CATEGORY(lcDesktop, "daypaper.wallpaper")

enum class Desktop { Unknown, Kde, Cinnamon, Mate, Gnome, Budgie, Xfce, Lxqt, Lxde };

// The first of XDG_CURRENT_DESKTOP's colon-separated names (any letter case) that
// daypaper knows, in their order: "Budgie:GNOME" is Budgie, set through GNOME's keys.
Desktop knownDesktop(const QString& currentDesktop) {
    static const std::vector<std::pair<const char*, Desktop>> names{
        {"KDE", Desktop::Kde},       {"X-Cinnamon", Desktop::Cinnamon}, {"Cinnamon", Desktop::Cinnamon},
        {"MATE", Desktop::Mate},     {"GNOME", Desktop::Gnome},         {"Unity", Desktop::Gnome},
        {"Budgie", Desktop::Budgie}, {"Pantheon", Desktop::Gnome},      {"ubuntu", Desktop::Gnome},
        {"XFCE", Desktop::Xfce},     {"LXQt", Desktop::Lxqt},           {"LXDE", Desktop::Lxde},
    };
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        for (const auto& [known, desktop] : names) {
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                return desktop;
            }
        }
    }
    return Desktop::Unknown;
}

// A window manager's own wallpaper tools, in the order they are tried: the first
// installed sets the root window's picture of a plain X11 session.
const std::vector<DesktopCommand>& windowManagerTools() {
    static const std::vector<DesktopCommand> tools{
        {QStringLiteral("feh"), {QStringLiteral("--bg-fill")}},
        {QStringLiteral("xwallpaper"), {QStringLiteral("--zoom")}},
        {QStringLiteral("hsetroot"), {QStringLiteral("-fill")}},
        {QStringLiteral("nitrogen"), {QStringLiteral("--set-zoom-fill"), QStringLiteral("--save")}},
    };
    return tools;
}

// A plain X11 session: a display, and no Wayland compositor in front of it.
bool plainX11Session() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Whether XDG_CURRENT_DESKTOP names no desktop, or a window manager: a desktop of its
// own paints over the root window, so that a window manager's tool would change
// nothing anyone sees.
bool windowManagerOnly(const QString& currentDesktop) {
    static const char* const managers[] = {
        "i3",       "openbox", "Fluxbox",   "bspwm",   "awesome",     "herbstluftwm", "IceWM", "JWM",
        "spectrwm", "qtile",   "dwm",       "xmonad",  "WindowMaker", "fvwm",         "fvwm3", "pekwm",
        "cwm",      "evilwm",  "ratpoison", "stumpwm", "twm",         "notion",       "wmii",  "leftwm",
    };
    const QStringList names = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::all_of(names.begin(), names.end(), [](const QString& name) {
        return std::any_of(std::begin(managers), std::end(managers), [&name](const char* manager) {
            return name.compare(QLatin1String(manager), Qt::CaseInsensitive) == 0;
        });
    });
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

QString settingsHint() {
    return QStringLiteral(
               "name a command that sets the wallpaper in [wallpaper] command= of %1/daypaper.conf")
        .arg(configFolder());
}

// A gsettings write can end with 0 and yet not be stored (no session bus to reach the
// settings service): the value is read back.
std::optional<QString> setAndReadBack(const DesktopCommand& command) {
    const ToolRun set = runTool(command.program, command.arguments);
    if (set.failure) {
        return set.failure;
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

// Without a desktop daypaper knows: the first installed window manager's tool of a
// plain X11 session whose desktop is a window manager alone.
std::optional<QString> commandsWithoutDesktop(const QString& currentDesktop, const QString& path,
                                              std::vector<DesktopCommand>& commands) {
    const QString unknown =
        currentDesktop.isEmpty()
            ? QStringLiteral("no desktop is named in XDG_CURRENT_DESKTOP")
            : QStringLiteral("the desktop \"%1\" is not one daypaper can set").arg(currentDesktop);
    if (!plainX11Session() || !windowManagerOnly(currentDesktop)) {
        return unknown + QStringLiteral("; ") + settingsHint();
    }
    for (const DesktopCommand& tool : windowManagerTools()) {
        if (!QStandardPaths::findExecutable(tool.program).isEmpty()) {
            qCInfo(lcDesktop).noquote()
                << "no desktop recognised, setting the wallpaper with" << tool.program;
            commands = {{tool.program, tool.arguments + QStringList{path}}};
            return std::nullopt;
        }
    }
    return unknown +
           QStringLiteral(
               ", and none of feh, xwallpaper, hsetroot or nitrogen is installed; install one or ") +
           settingsHint();
}

std::optional<QString> applyWithTools(const QString& currentDesktop, const QString& path) {
    switch (knownDesktop(currentDesktop)) {
    case Desktop::Xfce:
        return applyOnXfce(path);
    case Desktop::Lxqt:
        return applyOnLxqt(path);
    case Desktop::Lxde:
        return applyOnLxde(path);
    case Desktop::Kde:
        return desktops::applyOnPlasma(path);
    case Desktop::Budgie:
        // Budgie's window manager decodes the picture's address once and opens the result
        // as an address again: such a path shows a black desktop while GNOME's keys,
        // read back, hold the picture.
        if (path.contains(u'#') || path.contains(u'%')) {
            return QStringLiteral(
                       "Budgie cannot show a picture whose path holds \"#\" or \"%\" (%1): rename "
                       "the folder, or %2")
                .arg(path, settingsHint());
        }
        break;
    case Desktop::Unknown:
        if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
            return applyOnSway(path);
        }
        break;
    default:
        break;
    }
    std::vector<DesktopCommand> commands = wallpaperCommands(currentDesktop, path);
    if (commands.empty()) {
        if (auto failure = commandsWithoutDesktop(currentDesktop, path, commands)) {
            return failure;
        }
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
    const QString uri = gvariantString(fileUri(path));
    switch (knownDesktop(currentDesktop)) {
    case Desktop::Cinnamon:
        return {gsettings("org.cinnamon.desktop.background", "picture-uri", uri),
                gsettings("org.cinnamon.desktop.background", "picture-options", "'zoom'")};
    case Desktop::Mate:
        return {gsettings("org.mate.background", "picture-filename", gvariantString(path)),
                gsettings("org.mate.background", "picture-options", "'zoom'")};
    case Desktop::Gnome:
    case Desktop::Budgie:
        return {gsettings("org.gnome.desktop.background", "picture-uri", uri),
                gsettings("org.gnome.desktop.background", "picture-uri-dark", uri),
                gsettings("org.gnome.desktop.background", "picture-options", "'zoom'")};
    case Desktop::Kde:
    case Desktop::Lxqt:
    case Desktop::Lxde:
    case Desktop::Xfce:
    case Desktop::Unknown:
        break;
    }
    return {};
}

namespace {

// KDE Plasma's lock screen has a picture of its own, which it reads at its next lock;
// the other desktops' lock screens show the desktop's. A failure is a warning: the
// desktop shows the picture all the same.
void applyLockScreen(const QString& path) {
    QString writer;
    for (const char* tool : {"kwriteconfig6", "kwriteconfig5"}) {
        if (writer.isEmpty() && !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            writer = QLatin1String(tool);
        }
    }
    if (writer.isEmpty()) {
        qCWarning(lcDesktop).noquote()
            << "lock screen not set: neither kwriteconfig6 nor kwriteconfig5 is installed";
        return;
    }
    QStringList arguments{QStringLiteral("--file"), QStringLiteral("kscreenlockerrc")};
    for (const char* group : {"Greeter", "Wallpaper", "org.kde.image", "General"}) {
        arguments << QStringLiteral("--group") << QLatin1String(group);
    }
    arguments << QStringLiteral("--key") << QStringLiteral("Image") << fileUri(path);
    if (const auto failure = runTool(writer, arguments).failure) {
        qCWarning(lcDesktop).noquote() << "lock screen not set:" << logText(*failure);
        return;
    }
    qCInfo(lcDesktop).noquote() << "lock screen set:" << logText(path);
}

std::optional<QString> applyToDesktop(const QString& path) {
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

}  // namespace

std::optional<QString> shownWallpaper() {
    {
        const QMutexLocker lock(&commandLock());
        if (!userCommand().isEmpty()) {
            return std::nullopt;
        }
    }
    const auto setting = [](const char* schema, const char* key) -> std::optional<QString> {
        const ToolRun read = runTool(QStringLiteral("gsettings"),
                                     {QStringLiteral("get"), QLatin1String(schema), QLatin1String(key)});
        return read.failure ? std::nullopt : gvariantText(read.output);
    };
    const auto uriPath = [](const std::optional<QString>& uri) -> std::optional<QString> {
        return uri ? std::optional(QUrl(*uri).toLocalFile()) : std::nullopt;
    };
    switch (knownDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    case Desktop::Gnome:
    case Desktop::Budgie:
        return uriPath(setting("org.gnome.desktop.background", "picture-uri"));
    case Desktop::Cinnamon:
        return uriPath(setting("org.cinnamon.desktop.background", "picture-uri"));
    case Desktop::Mate:
        return setting("org.mate.background", "picture-filename");
    case Desktop::Lxqt:
        return lxqtWallpaper();
    case Desktop::Lxde:
        return lxdeWallpaper();
    case Desktop::Kde:
        return desktops::plasmaWallpaper();
    default:
        return std::nullopt;
    }
}

void setLockScreenFollows(bool follows) { lockScreenFollows = follows; }

void setWallpaperCommand(const QStringList& command) {
    const QMutexLocker lock(&commandLock());
    userCommand() = command;
}

std::optional<QString> applyDesktopWallpaper(const QString& path) {
    auto failure = applyToDesktop(path);
    if (!failure && lockScreenFollows &&
        knownDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP")) == Desktop::Kde) {
        applyLockScreen(path);
    }
    return failure;
}

}  // namespace daypaper::platform
