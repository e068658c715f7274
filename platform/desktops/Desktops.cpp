/*
 * Chooses the desktop that is given the picture, and holds the defaults of the Desktop interface.
 * sessionDesktop tries the session's names, then sway, then the window manager, and returns a
 * reference the caller does not own; userCommandDesktop makes a new object that the caller keeps.
 */
#include "platform/desktops/Desktop.h"

#include "platform/ConfigFolder.h"
#include "platform/DesktopTools.h"
#include "platform/DesktopWallpaper.h"
#include "platform/desktops/Families.h"

#include <memory>
#include <utility>
#include <vector>

namespace daypaper::platform::desktops {

// Nothing means "shown" here, so a family whose readBack() is Asked must override this, or each
// picture would count as shown.
std::optional<NotShown> Desktop::notShowing(const QString&) const { return std::nullopt; }

std::optional<QString> Desktop::shown() const { return std::nullopt; }

void Desktop::setLockScreen(const QString&) const {}

QString settingsHint() {
    return QStringLiteral(
               "name a command that sets the wallpaper in [wallpaper] command= of %1/daypaper.conf")
        .arg(configFolder());
}

const Desktop& sessionDesktop(const QString& currentDesktop) {
    // The names XDG_CURRENT_DESKTOP gives, and the family each one is.
    static const std::vector<std::pair<const char*, const Desktop& (*)()>> families{
        {"KDE", plasma},   {"X-Cinnamon", cinnamon}, {"Cinnamon", cinnamon}, {"MATE", mate},
        {"GNOME", gnome},  {"Unity", gnome},         {"Budgie", budgie},     {"Pantheon", gnome},
        {"ubuntu", gnome}, {"XFCE", xfce},           {"LXQt", lxqt},         {"LXDE", lxde},
    };
    // The session's names form the outer loop, so their order decides, not the table's:
    // "Other:xfce" passes over Other and finds XFCE. An empty string yields no names and falls
    // through to the checks below.
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        for (const auto& [known, family] : families) {
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                return family();
            }
        }
    }
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        return sway();
    }
    return windowManager();
}

namespace {

// The user's own command, started with nothing of ours: its word is taken.
class UserCommand final : public Desktop {
public:
    explicit UserCommand(QStringList command) : command_(std::move(command)) {}

    std::optional<QString> handOver(const QString& path) const override {
        // first() needs a command of at least one entry, which the constructor does not check.
        // {"tool", "-x"} runs tool with -x and the path.
        if (auto failure = startCommand(command_.first(), command_.mid(1) << path, kCommandWaitMs)) {
            return *failure +
                   QStringLiteral("; check [wallpaper] command= in %1/daypaper.conf").arg(configFolder());
        }
        return std::nullopt;
    }
    ReadBack readBack() const override { return ReadBack::CannotBeAsked; }

private:
    QStringList command_;
};

}  // namespace

std::unique_ptr<Desktop> userCommandDesktop(const QStringList& command) {
    return std::make_unique<UserCommand>(command);
}

}  // namespace daypaper::platform::desktops
