#include "platform/DesktopWallpaper.h"

#include "platform/RunDeadline.h"
#include "platform/desktops/Desktop.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <chrono>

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

// How long a desktop may take to show what it was handed.
constexpr std::chrono::milliseconds kReadBackWait{3000};

QStringList currentUserCommand() {
    const QMutexLocker lock(&commandLock());
    return userCommand();
}

// The one rule for every desktop: handed over and, where the desktop can be asked,
// showing the picture within kReadBackWait (or at once, for what asking again cannot
// change).
std::optional<QString> showOn(const desktops::Desktop& desktop, const QString& path) {
    if (auto failure = desktop.handOver(path)) {
        return failure;
    }
    if (desktop.readBack() == desktops::Desktop::ReadBack::CannotBeAsked) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(withinRun(kReadBackWait));
    while (true) {
        const std::optional<desktops::NotShown> notShown = desktop.notShowing(path);
        if (!notShown) {
            return std::nullopt;
        }
        if (notShown->final || deadline.hasExpired()) {
            return notShown->reason;
        }
        QThread::msleep(50);
    }
}

}  // namespace

std::optional<QString> shownWallpaper() {
    if (!currentUserCommand().isEmpty()) {
        return std::nullopt;
    }
    return desktops::sessionDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP")).shown();
}

void setLockScreenFollows(bool follows) { lockScreenFollows = follows; }

void setWallpaperCommand(const QStringList& command) {
    const QMutexLocker lock(&commandLock());
    userCommand() = command;
}

std::optional<QString> applyDesktopWallpaper(const QString& path) {
    const desktops::Desktop& session = desktops::sessionDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    const QStringList command = currentUserCommand();
    const auto failure =
        command.isEmpty() ? showOn(session, path) : showOn(*desktops::userCommandDesktop(command), path);
    if (!failure && lockScreenFollows) {
        session.setLockScreen(path);
    }
    return failure;
}

}  // namespace daypaper::platform
