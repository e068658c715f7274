#include "platform/ReadBackDesktops.h"

#include "platform/ConfigFolder.h"
#include "platform/DesktopTools.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/RunDeadline.h"
#include "platform/RunningProcesses.h"
#include "platform/UserFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryFile>
#include <QThread>

#include <unistd.h>

#include <functional>
#include <tuple>
#include <utility>

namespace daypaper::platform {

namespace {

Q_LOGGING_CATEGORY(lcReadBack, "daypaper.wallpaper.readback", QtInfoMsg)

// How long a desktop may take to show what its tool handed it.
constexpr int kReadBackMs = 3000;

// Asks shows until it holds, within kReadBackMs.
bool shownWithin(const std::function<bool()>& shows) {
    const QDeadlineTimer deadline(withinRun(std::chrono::milliseconds(kReadBackMs)));
    while (!shows()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// A character no tool here takes in a path it writes to a line of its own or expands.
std::optional<QString> lineBreakingCharacter(const QString& tool, const QString& path) {
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return QStringLiteral("%1 cannot take a path holding the character U+%2: %3")
                .arg(tool, QStringLiteral("%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper(),
                     QStringLiteral("rename the folder or name a command in [wallpaper] command="));
        }
    }
    return std::nullopt;
}

// path as one word of a sway command. sway expands the word with wordexp, which runs
// command substitutions: every ASCII character but letters, digits and "/._-" is
// escaped with a backslash, which sway's own parser keeps for wordexp; "$" is quoted
// instead, so that sway's own variables ($name) never see it.
QString swayWord(const QString& path) {
    QString word;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || c.isLetterOrNumber() || u == u'/' || u == u'.' || u == u'_' || u == u'-') {
            word += c;
        } else if (u == u'$') {
            word += QStringLiteral("'$'");
        } else {
            word += u'\\';
            word += c;
        }
    }
    return word;
}

// A background process of sway's user shows path on some output (sway starts it
// detached, so that it is not sway's child).
bool swayShows(uid_t user, const QByteArray& path) {
    for (const RunningProcess& process : runningProcesses()) {
        if (process.user != user) {
            continue;
        }
        for (qsizetype i = 0; i + 1 < process.arguments.size(); ++i) {
            if (process.arguments[i] == "-i" && process.arguments[i + 1] == path) {
                return true;
            }
        }
    }
    return false;
}

// The profile of this user's running desktop of program on this display (`program
// --desktop`, its --profile or -p, else "default"); nothing when none runs.
std::optional<QString> desktopProfile(const QByteArray& program) {
    const uid_t user = ::getuid();
    const QByteArray display = qgetenv("DISPLAY");
    for (const RunningProcess& process : runningProcesses()) {
        if (process.user != user || programName(process) != program ||
            !process.arguments.contains(QByteArray("--desktop")) ||
            processVariable(process.pid, "DISPLAY").value_or(display) != display) {
            continue;
        }
        QString profile = QStringLiteral("default");
        for (qsizetype i = 1; i < process.arguments.size(); ++i) {
            const QByteArray& argument = process.arguments[i];
            if ((argument == "--profile" || argument == "-p") && i + 1 < process.arguments.size()) {
                profile = QFile::decodeName(process.arguments[i + 1]);
            } else if (argument.startsWith("--profile=")) {
                profile = QFile::decodeName(argument.mid(10));
            } else if (argument.startsWith("-p") && argument.size() > 2) {
                profile = QFile::decodeName(argument.mid(2));
            }
        }
        return profile;
    }
    return std::nullopt;
}

QString notRunning(const QString& program) {
    return QStringLiteral("%1's desktop is not running (%1 --desktop); a later run tries again").arg(program);
}

QString lxqtSettings(const QString& profile) {
    return configHome() + QStringLiteral("/pcmanfm-qt/") + profile + QStringLiteral("/settings.conf");
}

QString lxdeSettings(const QString& profile) {
    return configHome() + QStringLiteral("/pcmanfm/") + profile + QStringLiteral("/desktop-items-0.conf");
}

// No desktop's settings file is larger.
constexpr qint64 kMaxDesktopSettingsBytes = 1024 * 1024;

// The lines of an LXDE desktop's settings, as pcmanfm writes them (values unescaped);
// none when there is no file. Raises when it is not usable.
QList<QByteArray> lxdeLines(const QString& file) {
    return readUserFile(file, kMaxDesktopSettingsBytes).value_or(QByteArray()).split('\n');
}

// The wallpaper and its mode in an LXQt desktop's settings, as pcmanfm-qt writes them
// (Qt's own format); empty when there is no file. Raises when it is not usable. Read
// from a copy: QSettings would open whatever is planted at the name.
std::pair<QString, QString> lxqtWallpaperAndMode(const QString& file) {
    const std::optional<QByteArray> bytes = readUserFile(file, kMaxDesktopSettingsBytes);
    if (!bytes) {
        return {};
    }
    QTemporaryFile copy;
    if (!copy.open() || copy.write(*bytes) != bytes->size() || !copy.flush()) {
        throw Error(QStringLiteral("Cannot copy %1: %2").arg(file, copy.errorString()));
    }
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    return {settings.value(QStringLiteral("Desktop/Wallpaper")).toString(),
            settings.value(QStringLiteral("Desktop/WallpaperMode")).toString()};
}

// Asks shows until it holds, within kReadBackMs; a settings file that is not usable
// ends the asking with its reason.
std::optional<QString> notShownWithin(const QString& program, const QString& file,
                                      const std::function<bool()>& shows) {
    std::optional<QString> unusable;
    const bool shown = shownWithin([&] {
        try {
            return shows();
        } catch (const Error& error) {
            unusable = error.message();
            return true;
        }
    });
    if (unusable) {
        return QStringLiteral("%1's desktop cannot be read back: %2").arg(program, *unusable);
    }
    if (!shown) {
        return QStringLiteral("%1's desktop did not take the picture (%2 does not name it)")
            .arg(program, file);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> applyOnSway(const QString& path) {
    const QString tool = QStringLiteral("swaymsg");
    if (auto failure = lineBreakingCharacter(tool, path)) {
        return failure;
    }
    const std::optional<uid_t> sway = socketPeerUser(qEnvironmentVariable("SWAYSOCK"));
    if (!sway) {
        return QStringLiteral("sway cannot be reached through SWAYSOCK (%1)")
            .arg(qEnvironmentVariable("SWAYSOCK"));
    }
    const ToolRun run = runTool(tool, {QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"),
                                       swayWord(path), QStringLiteral("fill")});
    if (run.failure) {
        return run.failure;
    }
    // sway answers success even for a file its background process cannot show.
    const QByteArray wanted = QFile::encodeName(path);
    if (!shownWithin([&] { return swayShows(*sway, wanted); })) {
        return QStringLiteral("sway started no background showing the picture (is swaybg installed?)");
    }
    return std::nullopt;
}

// What handing a picture to a running desktop gave: the desktop's profile, or why not.
struct Handed {
    QString profile;
    std::optional<QString> failure;
};

// Hands path to the running desktop of tool. A control character is refused: pcmanfm
// writes the path into a line of its settings as it is, and the read-back of both
// compares whole lines.
Handed handToDesktop(const QString& tool, const QString& path, const QStringList& options) {
    if (auto failure = lineBreakingCharacter(tool, path)) {
        return {{}, failure};
    }
    const std::optional<QString> profile = desktopProfile(QFile::encodeName(tool));
    if (!profile) {
        return {{}, notRunning(tool)};
    }
    const ToolRun run = runTool(tool, QStringList{QStringLiteral("--set-wallpaper=") + path} + options);
    return {*profile, run.failure};
}

std::optional<QString> applyOnLxqt(const QString& path) {
    // No mode: the version Debian ships ignores the one that fills the screen, and the
    // user's own choice stands.
    const Handed handed = handToDesktop(QStringLiteral("pcmanfm-qt"), path, {});
    if (handed.failure) {
        return handed.failure;
    }
    const QString file = lxqtSettings(handed.profile);
    QString mode;
    if (auto failure = notShownWithin(QStringLiteral("pcmanfm-qt"), file, [&] {
            QString shown;
            std::tie(shown, mode) = lxqtWallpaperAndMode(file);
            return shown == path;
        })) {
        return failure;
    }
    if (mode == QLatin1String("none") || mode == QLatin1String("color")) {
        return QStringLiteral(
                   "pcmanfm-qt's desktop shows a colour only (WallpaperMode=%1 in %2); choose how to show a "
                   "picture in its Desktop Preferences")
            .arg(mode, file);
    }
    return std::nullopt;
}

std::optional<QString> applyOnLxde(const QString& path) {
    const Handed handed =
        handToDesktop(QStringLiteral("pcmanfm"), path, {QStringLiteral("--wallpaper-mode=crop")});
    if (handed.failure) {
        return handed.failure;
    }
    const QString file = lxdeSettings(handed.profile);
    const QByteArray line = "wallpaper=" + QFile::encodeName(path);
    return notShownWithin(QStringLiteral("pcmanfm"), file, [&] { return lxdeLines(file).contains(line); });
}

std::optional<QString> lxqtWallpaper() {
    const std::optional<QString> profile = desktopProfile("pcmanfm-qt");
    if (!profile) {
        return std::nullopt;
    }
    try {
        return lxqtWallpaperAndMode(lxqtSettings(*profile)).first;
    } catch (const Error& error) {
        qCWarning(lcReadBack).noquote() << "pcmanfm-qt's wallpaper not known:" << logText(error.message());
        return std::nullopt;
    }
}

std::optional<QString> lxdeWallpaper() {
    const std::optional<QString> profile = desktopProfile("pcmanfm");
    if (!profile) {
        return std::nullopt;
    }
    QList<QByteArray> lines;
    try {
        lines = lxdeLines(lxdeSettings(*profile));
    } catch (const Error& error) {
        qCWarning(lcReadBack).noquote() << "pcmanfm's wallpaper not known:" << logText(error.message());
        return std::nullopt;
    }
    for (const QByteArray& line : lines) {
        if (line.startsWith("wallpaper=")) {
            return QFile::decodeName(line.mid(10));
        }
    }
    return QString();
}

}  // namespace daypaper::platform
