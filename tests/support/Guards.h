#pragma once

// Guards that change something process-wide for one test and put it back when they go
// out of scope, also when the test fails half-way.
#include "harvest/ImageFolder.h"
#include "platform/DesktopWallpaper.h"
#include "platform/RunDeadline.h"
#include "threads/Worker.h"
#include "ui/AddressOpener.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <optional>

namespace daypaper::test {

// Changes environment variables; every one it touched gets its old value, or its
// absence, back.
class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }
    // Puts folder in front of the search path for programs.
    void prependPath(const QString& folder) {
        set("PATH", QFile::encodeName(folder) + ':' + qgetenv("PATH"));
    }

private:
    void remember(const char* name) {
        if (!saved_.contains(name)) {
            saved_.emplace(name,
                           qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        }
    }

    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// Threads are made by launcher; afterwards as before.
class LauncherGuard {
public:
    explicit LauncherGuard(threads::ThreadLauncher launcher)
        : previous_(threads::setThreadLauncher(std::move(launcher))) {}
    ~LauncherGuard() { threads::setThreadLauncher(std::move(previous_)); }
    LauncherGuard(const LauncherGuard&) = delete;
    LauncherGuard& operator=(const LauncherGuard&) = delete;

private:
    threads::ThreadLauncher previous_;
};

// Addresses go to recorder instead of the desktop; the desktop again afterwards.
class AddressOpenerGuard {
public:
    explicit AddressOpenerGuard(std::function<void(const QUrl&)> recorder) {
        ui::setAddressOpener(std::move(recorder));
    }
    ~AddressOpenerGuard() { ui::setAddressOpener(nullptr); }
    AddressOpenerGuard(const AddressOpenerGuard&) = delete;
    AddressOpenerGuard& operator=(const AddressOpenerGuard&) = delete;
};

// Pictures go to the folder "image/" in a temporary folder of the test's own (or in
// parent) instead of beside the test program; beside the program again afterwards.
class ImageFolderGuard {
public:
    ImageFolderGuard() { harvest::setImageFolderOverride(parent_.path() + QStringLiteral("/image/")); }
    explicit ImageFolderGuard(const QString& parent) {
        harvest::setImageFolderOverride(parent + QStringLiteral("/image/"));
    }
    ~ImageFolderGuard() { harvest::setImageFolderOverride({}); }
    ImageFolderGuard(const ImageFolderGuard&) = delete;
    ImageFolderGuard& operator=(const ImageFolderGuard&) = delete;

private:
    QTemporaryDir parent_;
};

// The user's wallpaper command for one test; none again afterwards.
class WallpaperCommandGuard {
public:
    explicit WallpaperCommandGuard(const QStringList& command) { platform::setWallpaperCommand(command); }
    ~WallpaperCommandGuard() { platform::setWallpaperCommand({}); }
    WallpaperCommandGuard(const WallpaperCommandGuard&) = delete;
    WallpaperCommandGuard& operator=(const WallpaperCommandGuard&) = delete;
};

// The process's current folder for one test; the earlier one again afterwards.
class CurrentFolderGuard {
public:
    explicit CurrentFolderGuard(const QString& folder) : previous_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~CurrentFolderGuard() { QDir::setCurrent(previous_); }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    QString previous_;
};

// Qt's logging filter rules for one test; none again afterwards, even when it fails.
class LoggingRulesGuard {
public:
    explicit LoggingRulesGuard(const QString& rules) { QLoggingCategory::setFilterRules(rules); }
    ~LoggingRulesGuard() { QLoggingCategory::setFilterRules({}); }
    LoggingRulesGuard(const LoggingRulesGuard&) = delete;
    LoggingRulesGuard& operator=(const LoggingRulesGuard&) = delete;
};

// The run's deadline for one test; none again afterwards.
class RunDeadlineGuard {
public:
    explicit RunDeadlineGuard(std::chrono::steady_clock::time_point deadline) {
        platform::setRunDeadline(deadline);
    }
    ~RunDeadlineGuard() { platform::setRunDeadline(std::chrono::steady_clock::time_point::max()); }
    RunDeadlineGuard(const RunDeadlineGuard&) = delete;
    RunDeadlineGuard& operator=(const RunDeadlineGuard&) = delete;
};

}  // namespace daypaper::test
