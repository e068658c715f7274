/*
 * Supplies MATE's background keys to GsettingsDesktop, which does the writing, reading back and
 * comparing.
 */
#include "platform/desktops/Families.h"
#include "platform/desktops/Gsettings.h"

namespace daypaper::platform::desktops {

namespace {

// MATE names the picture by its path, not a URI.
class Mate final : public GsettingsDesktop {
protected:
    QList<Key> keys(const QString& path) const override {
        // The path is quoted as a literal but not percent-encoded, in step with pictureIsUri: a
        // folder named a%20b keeps that name both ways.
        return {{"org.mate.background", "picture-filename", gvariantString(path)},
                {"org.mate.background", "picture-options", QStringLiteral("'zoom'")}};
    }
    Key pictureKey() const override { return {"org.mate.background", "picture-filename", {}}; }
    bool pictureIsUri() const override { return false; }
};

}  // namespace

const Desktop& mate() {
    static const Mate desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
