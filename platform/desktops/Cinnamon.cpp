/*
 * Describes Cinnamon's wallpaper to GsettingsDesktop as keys of one schema, with the picture given
 * as a file URI.
 */
#include "platform/desktops/Families.h"
#include "platform/desktops/Gsettings.h"

namespace daypaper::platform::desktops {

namespace {

class Cinnamon final : public GsettingsDesktop {
protected:
    QList<Key> keys(const QString& path) const override {
        // The values are GVariant text: gvariantString prepares the URI, while 'zoom' carries its
        // own single quotes, which a new literal here needs as well.
        return {{"org.cinnamon.desktop.background", "picture-uri", gvariantString(fileUri(path))},
                {"org.cinnamon.desktop.background", "picture-options", QStringLiteral("'zoom'")}};
    }
    Key pictureKey() const override { return {"org.cinnamon.desktop.background", "picture-uri", {}}; }
    bool pictureIsUri() const override { return true; }
};

}  // namespace

const Desktop& cinnamon() {
    static const Cinnamon desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
