#pragma once

#include "platform/desktops/Desktop.h"

#include <QList>
#include <QString>

#include <optional>

namespace daypaper::platform::desktops {

// A desktop set through gsettings keys, and asked by reading them back: a write can end
// with 0 and yet not be stored (no session bus to reach the settings service).
class GsettingsDesktop : public Desktop {
public:
    struct Key {
        const char* schema;
        const char* key;
        QString value;  // as gsettings parses it: a GVariant text
    };

    std::optional<QString> handOver(const QString& path) const override;
    ReadBack readBack() const override { return ReadBack::Asked; }
    std::optional<NotShown> notShowing(const QString& path) const override;
    std::optional<QString> shown() const override;

protected:
    // The keys that show path, in the order they are set.
    virtual QList<Key> keys(const QString& path) const = 0;
    // The key that names the picture shown, and whether it holds a URI (else a path).
    virtual Key pictureKey() const = 0;
    virtual bool pictureIsUri() const = 0;
};

// A GVariant string literal, as gsettings parses its value argument.
QString gvariantString(const QString& text);

// The file URI of path, every character a URI may not hold percent-encoded.
QString fileUri(const QString& path);

}  // namespace daypaper::platform::desktops
