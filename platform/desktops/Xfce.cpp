#include "platform/DesktopTools.h"
#include "platform/desktops/Families.h"

namespace daypaper::platform::desktops {

namespace {

// Xfce keeps a picture per monitor and workspace: each monitor's last-image is set. Its
// tool's word is taken.
class Xfce final : public Desktop {
public:
    std::optional<QString> handOver(const QString& path) const override {
        const QString tool = QStringLiteral("xfconf-query");
        const QStringList channel{QStringLiteral("-c"), QStringLiteral("xfce4-desktop")};
        const ToolRun list = runTool(tool, channel + QStringList{QStringLiteral("-l")});
        if (list.failure) {
            return list.failure;
        }
        int monitors = 0;
        for (const QString& line : QString::fromUtf8(list.output).split(u'\n')) {
            const QString property = line.trimmed();
            if (!property.endsWith(QLatin1String("/last-image"))) {
                continue;
            }
            ++monitors;
            const ToolRun set = runTool(
                tool, channel + QStringList{QStringLiteral("-p"), property, QStringLiteral("-s"), path});
            if (set.failure) {
                return set.failure;
            }
        }
        if (monitors == 0) {
            return QStringLiteral("Xfce lists no monitor background to set");
        }
        return std::nullopt;
    }
    ReadBack readBack() const override { return ReadBack::CannotBeAsked; }
};

}  // namespace

const Desktop& xfce() {
    static const Xfce desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
