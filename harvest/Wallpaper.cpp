#include "harvest/Wallpaper.h"

#include "harvest/DayNotifications.h"
#include "harvest/Log.h"
#include "harvest/UnshownPicture.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Error.h"
#include "platform/ExitGuard.h"
#include "platform/LogText.h"
#include "platform/Registry.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace daypaper::harvest {

namespace {

void writeValues(const QString& path) {
    using platform::RegistryKey;
    try {
        const auto key = RegistryKey::openCurrentUser(QStringLiteral("Control Panel\\Desktop"));
        if (!key) {
            // The first write into a key that did not open is the one that fails.
            platform::raiseFailedToSetData(QStringLiteral("TileWallPaper"));
        }
        key->writeString(QStringLiteral("TileWallPaper"), QStringLiteral("0"));
        key->writeString(QStringLiteral("Wallpaper"), path);
    } catch (...) {
        qCWarning(lcWallpaper).noquote() << "wallpaper not set:" << platform::logText(path) + u':'
                                         << platform::logText(currentErrorReason());
        throw;
    }
}

bool applyToDesktop(const QString& path) {
    if (const auto failure = platform::applyDesktopWallpaper(path)) {
        reportFailure(lcWallpaper(), "desktop not updated:", kDesktopNotUpdated, path, *failure);
        return false;
    }
    qCInfo(lcWallpaper).noquote() << "wallpaper set:" << platform::logText(path);
    return true;
}

// The updates asked for without waiting: run on one thread of their own, in order.
// Never destroyed: its thread may still run while the process ends.
struct Updates {
    std::mutex lock;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool running = false;
};

Updates& updates() {
    static auto* state = new Updates;
    return *state;
}

// The updates' thread: runs the jobs in order and ends when none is left.
void runUpdates(Updates& state) {
    for (;;) {
        std::function<void()> next;
        {
            const std::lock_guard guard(state.lock);
            if (state.jobs.empty()) {
                state.running = false;
                state.idle.notify_all();
                return;
            }
            next = std::move(state.jobs.front());
            state.jobs.pop_front();
        }
        try {
            next();
        } catch (...) {
            qCWarning(lcWallpaper).noquote()
                << "wallpaper not set:" << platform::logText(currentErrorReason());
        }
    }
}

// Runs job on the updates' thread, after those asked for before it. Raises the error
// of a thread that cannot start; the job is then dropped.
void later(std::function<void()> job) {
    Updates& state = updates();
    std::unique_lock guard(state.lock);
    state.jobs.push_back(std::move(job));
    if (state.running) {
        return;
    }
    state.running = true;
    try {
        std::thread([&state] { runUpdates(state); }).detach();
    } catch (...) {
        // The job goes, and with it the exit mark it holds (once the lock is let go),
        // so that neither a later update nor the exit waits for it.
        const std::function<void()> dropped = std::move(state.jobs.back());
        state.jobs.pop_back();
        state.running = false;
        state.idle.notify_all();
        guard.unlock();
        throw;
    }
}

}  // namespace

bool setWallpaper(const QString& path) {
    writeValues(path);
    // Read before: once refused, the desktop may hold part of what its tool was given.
    const std::optional<QString> showed = platform::shownWallpaper();
    if (!applyToDesktop(path)) {
        rememberUnshown(path, showed);
        return false;
    }
    forgetUnshown();
    return true;
}

void setWallpaperWithoutWaiting(const QString& path, std::function<void(const QString&)> valuesNotWritten) {
    // Marked now: the exit waits for every update asked for, not only the one under way.
    later(
        [path, failed = std::move(valuesNotWritten), update = std::make_shared<platform::WriteInProgress>()] {
            try {
                writeValues(path);
            } catch (...) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [failed, reason = currentErrorReason()] { failed(reason); },
                    Qt::QueuedConnection);
                return;
            }
            // The picture the user chose stands for any the desktop refused before.
            if (applyToDesktop(path)) {
                forgetUnshown();
            }
        });
}

void waitForWallpaperUpdates() {
    Updates& state = updates();
    std::unique_lock guard(state.lock);
    state.idle.wait(guard, [&state] { return !state.running; });
}

}  // namespace daypaper::harvest
