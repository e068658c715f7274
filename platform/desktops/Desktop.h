#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace daypaper::platform::desktops {

// Why a desktop does not show the picture, asked once; final when asking again within
// the read-back's bound cannot change it (a settings file not usable, a mode that shows
// no picture, a shell that did not answer).
struct NotShown {
    QString reason;
    bool final = false;
};

// One desktop family, as daypaper sets its wallpaper. Each family says, in one place,
// whether it can be asked what it shows; the caller decides success the same way for
// all: handed over and, where the desktop can be asked, read back.
class Desktop {
public:
    enum class ReadBack { Asked, CannotBeAsked };

    virtual ~Desktop() = default;
    // Hands the picture at path to the desktop: nothing when it took it, else why not
    // and what the user can do.
    virtual std::optional<QString> handOver(const QString& path) const = 0;
    virtual ReadBack readBack() const = 0;
    // Asked once: nothing when the desktop shows path. Only for a desktop that can be
    // asked.
    virtual std::optional<NotShown> notShowing(const QString& path) const;
    // The picture the desktop shows, as a path (empty: none); nothing when it cannot be
    // asked or did not answer.
    virtual std::optional<QString> shown() const;
    // Gives path to the desktop's own lock screen, where it has one (a failure is a
    // warning: the desktop shows the picture all the same).
    virtual void setLockScreen(const QString& path) const;
};

// The desktop of the session: the first of XDG_CURRENT_DESKTOP's colon-separated names
// (any letter case) that daypaper knows, in their order ("Budgie:GNOME" is Budgie);
// else sway, found through SWAYSOCK; else, in a plain X11 session whose desktop is
// none or a window manager, that window manager's first installed tool; else one that
// says what to do. Never null.
const Desktop& sessionDesktop(const QString& currentDesktop);

// The user's own command (program and arguments, the picture's path appended), which
// takes the place of the session's desktop.
std::unique_ptr<Desktop> userCommandDesktop(const QStringList& command);

}  // namespace daypaper::platform::desktops
