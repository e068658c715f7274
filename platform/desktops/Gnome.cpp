#include "platform/desktops/Families.h"
#include "platform/desktops/Gsettings.h"

namespace daypaper::platform::desktops {

namespace {

// GNOME's keys: the picture in light and dark style, zoomed to the screen.
class Gnome : public GsettingsDesktop {
protected:
    QList<Key> keys(const QString& path) const override {
        const QString uri = gvariantString(fileUri(path));
        return {{"org.gnome.desktop.background", "picture-uri", uri},
                {"org.gnome.desktop.background", "picture-uri-dark", uri},
                {"org.gnome.desktop.background", "picture-options", QStringLiteral("'zoom'")}};
    }
    Key pictureKey() const override { return {"org.gnome.desktop.background", "picture-uri", {}}; }
    bool pictureIsUri() const override { return true; }
};

// Budgie's window manager decodes the picture's address once and opens the result as
// an address again: a path holding "#" or "%" shows a black desktop while GNOME's keys,
// read back, hold the picture.
class Budgie final : public Gnome {
public:
    std::optional<QString> handOver(const QString& path) const override {
        if (path.contains(u'#') || path.contains(u'%')) {
            return QStringLiteral(
                       "Budgie cannot show a picture whose path holds \"#\" or \"%\" (%1): rename the "
                       "folder, or %2")
                .arg(path, settingsHint());
        }
        return Gnome::handOver(path);
    }
};

}  // namespace

const Desktop& gnome() {
    static const Gnome desktop;
    return desktop;
}

const Desktop& budgie() {
    static const Budgie desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
