#include "platform/ConfigFolder.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/desktops/Families.h"
#include "platform/desktops/Pcmanfm.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryFile>

#include <utility>

namespace daypaper::platform::desktops {

namespace {

Q_LOGGING_CATEGORY(lcLxqt, "daypaper.wallpaper.readback", QtInfoMsg)

const QString kLxqtTool = QStringLiteral("pcmanfm-qt");

QString lxqtSettingsFile(const QString& profile) {
    return configHome() + QStringLiteral("/pcmanfm-qt/") + profile + QStringLiteral("/settings.conf");
}

// The wallpaper and its mode in the desktop's settings, as pcmanfm-qt writes them (Qt's
// own format); empty when there is no file. Raises when it is not usable. Read from a
// copy: QSettings would open whatever is planted at the name.
std::pair<QString, QString> lxqtWallpaperAndMode(const QString& file) {
    const std::optional<QByteArray> bytes = desktopSettings(file);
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

// LXQt: the running `pcmanfm-qt --desktop`, read back from its profile's settings.conf
// (the picture, and a mode that shows one).
class Lxqt final : public Desktop {
public:
    // No mode: the version Debian ships ignores the one that fills the screen, and the
    // user's own choice stands.
    std::optional<QString> handOver(const QString& path) const override {
        return handToDesktop(kLxqtTool, path, {});
    }
    ReadBack readBack() const override { return ReadBack::Asked; }
    std::optional<NotShown> notShowing(const QString& path) const override {
        const std::optional<QString> profile = desktopProfile(kLxqtTool.toLatin1());
        if (!profile) {
            return NotShown{notRunning(kLxqtTool), true};
        }
        const QString file = lxqtSettingsFile(*profile);
        try {
            const auto [shown, mode] = lxqtWallpaperAndMode(file);
            if (shown != path) {
                return notNamed(kLxqtTool, file);
            }
            if (mode == QLatin1String("none") || mode == QLatin1String("color")) {
                return NotShown{
                    QStringLiteral("pcmanfm-qt's desktop shows a colour only (WallpaperMode=%1 in %2); "
                                   "choose how to show a picture in its Desktop Preferences")
                        .arg(mode, file),
                    true};
            }
        } catch (const Error& error) {
            return notReadable(kLxqtTool, error.message());
        }
        return std::nullopt;
    }
    std::optional<QString> shown() const override {
        const std::optional<QString> profile = desktopProfile(kLxqtTool.toLatin1());
        if (!profile) {
            return std::nullopt;
        }
        try {
            return lxqtWallpaperAndMode(lxqtSettingsFile(*profile)).first;
        } catch (const Error& error) {
            qCWarning(lcLxqt).noquote() << "pcmanfm-qt's wallpaper not known:" << logText(error.message());
            return std::nullopt;
        }
    }
};

}  // namespace

const Desktop& lxqt() {
    static const Lxqt desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
