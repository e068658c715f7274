#include "platform/DesktopTools.h"
#include "platform/RunningProcesses.h"
#include "platform/desktops/Families.h"
#include "platform/desktops/ToolPaths.h"

#include <QFile>

#include <unistd.h>

namespace daypaper::platform::desktops {

namespace {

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

std::optional<uid_t> swayUser() { return socketPeerUser(qEnvironmentVariable("SWAYSOCK")); }

// sway (found through SWAYSOCK): `swaymsg output * bg PATH fill`, PATH escaped for sway's
// command language and the word expansion sway gives it; read back from the arguments
// of the background process sway then runs, as sway answers success even for a file
// that process cannot show.
class Sway final : public Desktop {
public:
    std::optional<QString> handOver(const QString& path) const override {
        const QString tool = QStringLiteral("swaymsg");
        if (auto failure = lineBreakingCharacter(tool, path)) {
            return failure;
        }
        if (!swayUser()) {
            return QStringLiteral("sway cannot be reached through SWAYSOCK (%1)")
                .arg(qEnvironmentVariable("SWAYSOCK"));
        }
        return runTool(tool, {QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"),
                              swayWord(path), QStringLiteral("fill")})
            .failure;
    }
    ReadBack readBack() const override { return ReadBack::Asked; }
    std::optional<NotShown> notShowing(const QString& path) const override {
        const std::optional<uid_t> user = swayUser();
        if (user && swayShows(*user, QFile::encodeName(path))) {
            return std::nullopt;
        }
        return NotShown{
            QStringLiteral("sway started no background showing the picture (is swaybg installed?)")};
    }
};

}  // namespace

const Desktop& sway() {
    static const Sway desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
