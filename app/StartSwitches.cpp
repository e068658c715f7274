#include "app/StartSwitches.h"

#include "platform/ConfigFolder.h"
#include "platform/DataPlaces.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/ProgramFile.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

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

// A word of a desktop entry's Exec: in double quotes, with the characters the
// desktop entry standard reserves there escaped, then escaped again as any entry value is.
QString execWord(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    QString word = u'"' + quoted + u'"';
    return word.replace(u'\\', QStringLiteral("\\\\"));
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
    const QString path = autostartEntryPath();
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    const QSettings entry(path, QSettings::IniFormat);
    return entry.value(QStringLiteral("Desktop Entry/Hidden")).toString() != QLatin1String("true");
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
        const QString folder = QFileInfo(platform::catalogFile()).absolutePath();
        const QString entry =
            QStringLiteral(
                "[Desktop Entry]\nType=Application\nName=daypaper\n"
                "Comment=Fetches the picture of the day at login and makes it your wallpaper\n"
                "Icon=daypaper\nExec=%1\nPath=%2\nTerminal=false\n"
                "X-GNOME-Autostart-enabled=true\n")
                .arg(execWord(platform::programFilePath()),
                     QString(folder).replace(u'\\', QStringLiteral("\\\\")));
        platform::makeFolder(QFileInfo(path).path());
        platform::writeWholeFile(path, entry.toUtf8());
    } catch (...) {
        return currentErrorReason();
    }
    return std::nullopt;
}

}  // namespace daypaper::app
