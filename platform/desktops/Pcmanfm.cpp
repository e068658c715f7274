/*
 * Finds the running desktop of a pcmanfm-like program, hands it a picture and reads its settings
 * file. desktopProfile is the base of this: it scans the processes for the desktop and takes the
 * profile from its arguments, and handToDesktop uses it only to learn whether a desktop runs. The
 * rest reads the file within a size limit and words the reasons for failure.
 */
#include "platform/desktops/Pcmanfm.h"

#include "platform/DesktopTools.h"
#include "platform/RunningProcesses.h"
#include "platform/UserFiles.h"
#include "platform/desktops/ToolPaths.h"

#include <QFile>

#include <unistd.h>

namespace daypaper::platform::desktops {

namespace {

// No desktop's settings file is larger.
constexpr qint64 kMaxDesktopSettingsBytes = 1024 * 1024;

}  // namespace

std::optional<QString> desktopProfile(const QByteArray& program) {
    const uid_t user = ::getuid();
    const QByteArray display = qgetenv("DISPLAY");
    for (const RunningProcess& process : runningProcesses()) {
        // A process whose DISPLAY cannot be had is taken to be on this display; only a different
        // value rules it out.
        if (process.user != user || programName(process) != program ||
            !process.arguments.contains(QByteArray("--desktop")) ||
            processVariable(process.pid, "DISPLAY").value_or(display) != display) {
            continue;
        }
        QString profile = QStringLiteral("default");
        // Starts after the program's own name and does not stop at a match, so the last profile
        // option wins. The name may follow as the next argument, after "=", or joined on: -pwork
        // gives work.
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

std::optional<QString> handToDesktop(const QString& tool, const QString& path, const QStringList& options) {
    // The path is checked before the processes are scanned, so a refused path is reported even
    // when no desktop runs.
    if (auto failure = lineBreakingCharacter(tool, path)) {
        return failure;
    }
    // Needed because the tool reports success with no desktop to take the picture.
    if (!desktopProfile(QFile::encodeName(tool))) {
        return notRunning(tool);
    }
    return runTool(tool, QStringList{QStringLiteral("--set-wallpaper=") + path} + options).failure;
}

std::optional<QByteArray> desktopSettings(const QString& file) {
    return readUserFile(file, kMaxDesktopSettingsBytes);
}

NotShown notNamed(const QString& program, const QString& file) {
    return {QStringLiteral("%1's desktop did not take the picture (%2 does not name it)").arg(program, file)};
}

NotShown notReadable(const QString& program, const QString& reason) {
    return {QStringLiteral("%1's desktop cannot be read back: %2").arg(program, reason), true};
}

}  // namespace daypaper::platform::desktops
