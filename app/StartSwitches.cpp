#include "app/StartSwitches.h"

#include "platform/ConfigFolder.h"
#include "platform/DataPlaces.h"
#include "platform/DesktopEntry.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/ProgramFile.h"
#include "platform/UserFiles.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <glib.h>

#include <memory>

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
    if (on) {
        if (auto failure = step({QStringLiteral("unmask"), kTimerUnit})) {
            return failure;
        }
        return dailyTimerState() == TimerState::On ? std::nullopt
                                                   : step({QStringLiteral("enable"), kTimerUnit});
    }
    if (auto failure = step({QStringLiteral("disable"), kTimerUnit})) {
        return failure;
    }
    // Still on: enabled for every user, which only a mask of this user's turns off.
    return dailyTimerState() == TimerState::On ? step({QStringLiteral("mask"), kTimerUnit}) : std::nullopt;
}

QString autostartEntryPath() {
    return platform::configHome() + QStringLiteral("/autostart/daypaper.desktop");
}

bool startsAtLogin() {
    // An entry is a few lines.
    const std::optional<QByteArray> bytes = platform::readUsableUserFile(autostartEntryPath(), 64 * 1024);
    if (!bytes) {
        return false;
    }
    // Read as the session that starts it reads it.
    const std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> entry(g_key_file_new(), g_key_file_free);
    if (!g_key_file_load_from_data(entry.get(), bytes->constData(), gsize(bytes->size()), G_KEY_FILE_NONE,
                                   nullptr)) {
        return false;
    }
    return !g_key_file_get_boolean(entry.get(), "Desktop Entry", "Hidden", nullptr);
}

QByteArray autostartEntry(const QString& program, const QString& catalogFolder) {
    return platform::desktopEntryText(
        {{QStringLiteral("Type"), QStringLiteral("Application")},
         {QStringLiteral("Name"), QStringLiteral("daypaper")},
         {QStringLiteral("Comment"),
          QStringLiteral("Fetches the picture of the day at login and makes it your wallpaper")},
         {QStringLiteral("Icon"), QStringLiteral("daypaper")},
         {QStringLiteral("Exec"), platform::execLine(program)},
         {QStringLiteral("Path"), catalogFolder},
         {QStringLiteral("Terminal"), QStringLiteral("false")},
         {QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true")}});
}

std::optional<QString> setStartAtLogin(bool on) {
    const QString path = autostartEntryPath();
    try {
        if (!on) {
            if (QFile::exists(path) && !QFile::remove(path)) {
                return QStringLiteral("%1 cannot be removed").arg(path);
            }
            return std::nullopt;
        }
        // The folder the installed entry starts in, where logins find the catalog.
        const QByteArray entry =
            autostartEntry(platform::programFilePath(), platform::installedCatalogFolder());
        platform::makeFolder(QFileInfo(path).path());
        platform::writeWholeFile(path, entry);
    } catch (...) {
        return currentErrorReason();
    }
    return std::nullopt;
}

}  // namespace daypaper::app
