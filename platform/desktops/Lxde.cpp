/*
 * Hands a picture to pcmanfm's running desktop and finds out what it shows from the settings file
 * of that desktop's profile. Both read-backs look up the profile first, since it decides which
 * file to read, and then search the file's lines for the wallpaper entry. They differ in how they
 * fail: notShowing returns the reason, while shown logs an unusable file and returns nothing.
 */
#include "platform/ConfigFolder.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/desktops/Families.h"
#include "platform/desktops/Pcmanfm.h"

#include <QFile>
#include <QLoggingCategory>

namespace daypaper::platform::desktops {

namespace {

Q_LOGGING_CATEGORY(lcLxde, "daypaper.wallpaper.readback", QtInfoMsg)

const QString kLxdeTool = QStringLiteral("pcmanfm");

QString lxdeSettingsFile(const QString& profile) {
    return configHome() + QStringLiteral("/pcmanfm/") + profile + QStringLiteral("/desktop-items-0.conf");
}

// The lines of the desktop's settings, as pcmanfm writes them (values unescaped); none
// when there is no file. Raises when it is not usable.
QList<QByteArray> lxdeLines(const QString& file) {
    // A missing file becomes one empty line, which matches no entry, so it counts as naming no
    // picture and not as an error.
    return desktopSettings(file).value_or(QByteArray()).split('\n');
}

// LXDE: the running `pcmanfm --desktop`, read back from its profile's
// desktop-items-0.conf.
class Lxde final : public Desktop {
public:
    std::optional<QString> handOver(const QString& path) const override {
        return handToDesktop(kLxdeTool, path, {QStringLiteral("--wallpaper-mode=crop")});
    }
    ReadBack readBack() const override { return ReadBack::Asked; }
    std::optional<NotShown> notShowing(const QString& path) const override {
        const std::optional<QString> profile = desktopProfile(kLxdeTool.toLatin1());
        if (!profile) {
            return NotShown{notRunning(kLxdeTool), true};
        }
        const QString file = lxdeSettingsFile(*profile);
        try {
            // The whole line must match, byte for byte in the file system's encoding: an entry for
            // /a/b.jpg.old does not pass for /a/b.jpg.
            if (!lxdeLines(file).contains("wallpaper=" + QFile::encodeName(path))) {
                return notNamed(kLxdeTool, file);
            }
        } catch (const Error& error) {
            return notReadable(kLxdeTool, error.message());
        }
        return std::nullopt;
    }
    std::optional<QString> shown() const override {
        const std::optional<QString> profile = desktopProfile(kLxdeTool.toLatin1());
        if (!profile) {
            return std::nullopt;
        }
        QList<QByteArray> lines;
        try {
            lines = lxdeLines(lxdeSettingsFile(*profile));
        } catch (const Error& error) {
            qCWarning(lcLxde).noquote() << "pcmanfm's wallpaper not known:" << logText(error.message());
            return std::nullopt;
        }
        for (const QByteArray& line : lines) {
            if (line.startsWith("wallpaper=")) {
                // The first entry wins; 10 is the length of "wallpaper=".
                return QFile::decodeName(line.mid(10));
            }
        }
        // Empty, not nothing: the settings were read or absent, and name no picture.
        return QString();
    }
};

}  // namespace

const Desktop& lxde() {
    static const Lxde desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
