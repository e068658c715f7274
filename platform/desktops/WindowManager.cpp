#include "platform/DesktopTools.h"
#include "platform/desktops/Families.h"

#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace daypaper::platform::desktops {

namespace {

Q_LOGGING_CATEGORY(lcWindowManager, "daypaper.wallpaper")

struct Tool {
    QString program;
    QStringList arguments;
};

// A window manager's own wallpaper tools, in the order they are tried: the first
// installed sets the root window's picture of a plain X11 session.
const std::vector<Tool>& windowManagerTools() {
    static const std::vector<Tool> tools{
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

// A plain X11 session's window manager, set with its first installed tool, whose word
// is taken (the root window cannot say what it shows); or, where none fits, a hand-over
// that says what to do.
class WindowManager final : public Desktop {
public:
    std::optional<QString> handOver(const QString& path) const override {
        const QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        const QString unknown =
            currentDesktop.isEmpty()
                ? QStringLiteral("no desktop is named in XDG_CURRENT_DESKTOP")
                : QStringLiteral("the desktop \"%1\" is not one daypaper can set").arg(currentDesktop);
        if (!plainX11Session() || !windowManagerOnly(currentDesktop)) {
            return unknown + QStringLiteral("; ") + settingsHint();
        }
        for (const Tool& tool : windowManagerTools()) {
            if (!QStandardPaths::findExecutable(tool.program).isEmpty()) {
                qCInfo(lcWindowManager).noquote()
                    << "no desktop recognised, setting the wallpaper with" << tool.program;
                return runTool(tool.program, tool.arguments + QStringList{path}).failure;
            }
        }
        return unknown +
               QStringLiteral(
                   ", and none of feh, xwallpaper, hsetroot or nitrogen is installed; install one or ") +
               settingsHint();
    }
    ReadBack readBack() const override { return ReadBack::CannotBeAsked; }
};

}  // namespace

const Desktop& windowManager() {
    static const WindowManager desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
