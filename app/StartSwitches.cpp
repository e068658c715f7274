#include "app/StartSwitches.h"

#include "platform/ConfigFolder.h"
#include "platform/DataPlaces.h"
#include "platform/DesktopEntry.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/ProgramFile.h"
#include "platform/UserFiles.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <glib.h>

#include <memory>

#include <unistd.h>

namespace daypaper::app {

namespace {

const QString kTimerUnit = QStringLiteral("daypaper.timer");
constexpr int kSystemctlWaitMs = 10000;

struct Answer {
    int exitCode = -1;
    QString output;
};

Answer systemctl(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted(kSystemctlWaitMs)) {
        return {-1, QStringLiteral("systemctl could not be started: ") + process.errorString()};
    }
    if (!process.waitForFinished(kSystemctlWaitMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("systemctl did not end within 10 s")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll()).trimmed()};
}

// Why folder, or the folder it would be made in, cannot be written; nothing when it can.
std::optional<QString> unwritableFolder(const QString& folder) {
    QString existing = folder;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).dir().path() != existing) {
        existing = QFileInfo(existing).dir().path();
    }
    if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0 && QFileInfo(existing).isDir()) {
        return std::nullopt;
    }
    const QString reason =
        QFileInfo(existing).isDir() ? systemErrorText() : QStringLiteral("it is not a folder");
    return QStringLiteral("%1 cannot be written (%2): make it a folder you can write to")
        .arg(existing, reason);
}

QString stateWord() {
    return systemctl({QStringLiteral("is-enabled"), kTimerUnit}).output.section(u'\n', -1);
}

std::optional<QString> step(const QStringList& arguments) {
    const Answer answer = systemctl(arguments);
    if (answer.exitCode != 0) {
        return QStringLiteral("systemctl --user %1: %2").arg(arguments.join(u' '), answer.output);
    }
    return std::nullopt;
}

}  // namespace

TimerState dailyTimerState() {
    const QString word = stateWord();
    if (word == QLatin1String("enabled") || word == QLatin1String("enabled-runtime") ||
        word == QLatin1String("alias")) {
        return TimerState::On;
    }
    if (word == QLatin1String("disabled") || word == QLatin1String("masked") ||
        word == QLatin1String("masked-runtime") || word == QLatin1String("linked")) {
        return TimerState::Off;
    }
    return TimerState::NotInstalled;
}

std::optional<QString> setDailyTimer(bool on) {
    // systemctl links the unit in the user's own unit folder, and on a folder it cannot
    // write says only that the unit does not exist.
    if (const auto unwritable = unwritableFolder(platform::configHome() + QStringLiteral("/systemd/user"))) {
        return unwritable;
    }
    // A running user manager starts or stops the timer now, not at the next login.
    QStringList now;
    if (QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/systemd/private"))) {
        now << QStringLiteral("--now");
    }
    if (on) {
        if (auto failure = step({QStringLiteral("unmask"), kTimerUnit})) {
            return failure;
        }
        return dailyTimerState() == TimerState::On
                   ? std::nullopt
                   : step(QStringList{QStringLiteral("enable")} + now + QStringList{kTimerUnit});
    }
    if (auto failure = step(QStringList{QStringLiteral("disable")} + now + QStringList{kTimerUnit})) {
        return failure;
    }
    // Still on: enabled for every user, which only a mask of this user's turns off.
    return dailyTimerState() == TimerState::On
               ? step(QStringList{QStringLiteral("mask")} + now + QStringList{kTimerUnit})
               : std::nullopt;
}

QString autostartEntryPath() {
    return platform::configHome() + QStringLiteral("/autostart/daypaper.desktop");
}

namespace {

// An entry is a few lines.
constexpr qint64 kMostEntryBytes = 64 * 1024;

// Whether the autostart entry at path starts the program at login, as a session reads
// it: not hidden, and not turned off by GNOME's key; nothing when there is no usable
// entry there.
std::optional<bool> entryStarts(const QString& path, platform::Folder folder) {
    const std::optional<QByteArray> bytes = platform::readUsableUserFile(path, kMostEntryBytes, folder);
    if (!bytes) {
        return std::nullopt;
    }
    const std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> entry(g_key_file_new(), g_key_file_free);
    if (!g_key_file_load_from_data(entry.get(), bytes->constData(), gsize(bytes->size()), G_KEY_FILE_NONE,
                                   nullptr)) {
        return false;
    }
    const auto flag = [&entry](const char* key, bool byDefault) {
        GError* error = nullptr;
        const bool value = g_key_file_get_boolean(entry.get(), "Desktop Entry", key, &error);
        if (error) {
            g_error_free(error);
            return byDefault;
        }
        return value;
    };
    return !flag("Hidden", false) && flag("X-GNOME-Autostart-enabled", true);
}

// The system's autostart entries, in the order of $XDG_CONFIG_DIRS (/etc/xdg without
// it): the first one found is the one a session reads, unless the user has one.
std::optional<bool> systemEntryStarts() {
    QString folders = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (folders.isEmpty()) {
        folders = QStringLiteral("/etc/xdg");
    }
    for (const QString& folder : folders.split(u':', Qt::SkipEmptyParts)) {
        if (const auto starts = entryStarts(folder + QStringLiteral("/autostart/daypaper.desktop"),
                                            platform::Folder::System)) {
            return starts;
        }
    }
    return std::nullopt;
}

}  // namespace

bool startsAtLogin() {
    if (const auto starts = entryStarts(autostartEntryPath(), platform::Folder::Own)) {
        return *starts;
    }
    return systemEntryStarts().value_or(false);
}

QByteArray autostartEntry(const QString& program, const QString& catalogFolder, bool hidden) {
    QList<std::pair<QString, QString>> keys{
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name"), QStringLiteral("daypaper")},
        {QStringLiteral("Comment"),
         QStringLiteral("Fetches the picture of the day at login and makes it your wallpaper")},
        {QStringLiteral("Icon"), QStringLiteral("daypaper")},
        {QStringLiteral("Exec"), platform::execLine(program)},
        {QStringLiteral("Path"), catalogFolder},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
        {QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")}};
    if (hidden) {
        keys.append({QStringLiteral("Hidden"), QStringLiteral("true")});
    }
    return platform::desktopEntryText(keys);
}

std::optional<QString> setStartAtLogin(bool on) {
    const QString path = autostartEntryPath();
    try {
        // An entry of the system's starts it unless one of the user's, hidden, says no.
        if (!on && !systemEntryStarts().value_or(false)) {
            if (QFileInfo::exists(path) && !QFile::remove(path)) {
                return QStringLiteral("%1 cannot be removed").arg(path);
            }
            return std::nullopt;
        }
        // The folder the installed entry starts in, where logins find the catalog.
        const QByteArray entry =
            autostartEntry(platform::programFilePath(), platform::installedCatalogFolder(), !on);
        platform::makeFolder(QFileInfo(path).path());
        platform::writeWholeFile(path, entry);
    } catch (...) {
        return currentErrorReason();
    }
    return std::nullopt;
}

}  // namespace daypaper::app
