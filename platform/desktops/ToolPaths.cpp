/*
 * Refuses a path that holds an ASCII control character, naming the first one found.
 */
#include "platform/desktops/ToolPaths.h"

namespace daypaper::platform::desktops {

std::optional<QString> lineBreakingCharacter(const QString& tool, const QString& path) {
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            // The code is padded to four hexadecimal digits: a line feed, 10, reads U+000A.
            return QStringLiteral("%1 cannot take a path holding the character U+%2: %3")
                .arg(tool, QStringLiteral("%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper(),
                     QStringLiteral("rename the folder or name a command in [wallpaper] command="));
        }
    }
    return std::nullopt;
}

}  // namespace daypaper::platform::desktops
