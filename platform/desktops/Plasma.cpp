#include "platform/DesktopTools.h"
#include "platform/LogText.h"
#include "platform/RunDeadline.h"
#include "platform/SessionBus.h"
#include "platform/desktops/Families.h"
#include "platform/desktops/Gsettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace daypaper::platform::desktops {

namespace {

// How long the Plasma shell may take to answer a script.
constexpr std::chrono::milliseconds kPlasmaAnswerWait{10000};

// The wallpaper settings of every desktop, as Plasma's own image plugin keeps them.
const char* const kEveryDesktop =
    "var all = desktops();"
    "for (var i = 0; i < all.length; ++i) {"
    "    var d = all[i];";
const char* const kImageGroup = "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];";

// text as a JavaScript string literal: JSON's quoting, which JavaScript reads alike.
QString scriptString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Runs script in the Plasma shell: what it printed (its print() calls run together);
// or, in failure, why it did not run.
QString evaluate(const QString& script, std::optional<QString>& failure) {
    if (!sessionBusExpected()) {
        failure = QStringLiteral(
            "the Plasma shell (plasmashell) could not be asked: there is no session bus; "
            "is your Plasma session running? Else name a command in [wallpaper] command=");
        return {};
    }
    if (withinRun(kPlasmaAnswerWait).count() <= 0) {
        failure = QStringLiteral("the Plasma shell was not asked: the run's time is up");
        return {};
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
        QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    message.setArguments({script});
    const auto wait = std::max(withinRun(kPlasmaAnswerWait), std::chrono::milliseconds(1));
    const QDBusMessage answer = QDBusConnection::sessionBus().call(message, QDBus::Block, int(wait.count()));
    if (answer.type() != QDBusMessage::ReplyMessage) {
        failure =
            (answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                 ? QStringLiteral("the Plasma shell (plasmashell) did not answer within %1 s")
                       .arg(wait.count() / 1000.0)
                 : QStringLiteral("the Plasma shell (plasmashell) could not be asked: %1")
                       .arg(answer.errorMessage())) +
            QStringLiteral("; is your Plasma session running? Else name a command in [wallpaper] command=");
        return {};
    }
    return answer.arguments().value(0).toString();
}

// The picture each desktop holds, as Plasma prints it: one JSON array.
QStringList desktopImages(std::optional<QString>& failure) {
    const QString printed = evaluate(QStringLiteral("var held = [];") + QLatin1String(kEveryDesktop) +
                                         QLatin1String(kImageGroup) +
                                         QStringLiteral("    held.push(String(d.readConfig('Image')));"
                                                        "}"
                                                        "print(JSON.stringify(held));"),
                                     failure);
    QStringList held;
    for (const QJsonValue image : QJsonDocument::fromJson(printed.toUtf8()).array()) {
        held << image.toString();
    }
    return held;
}

bool sameFile(const QString& held, const QString& path) {
    const QUrl url(held);
    return url.isLocalFile() && url.toLocalFile() == path;
}

Q_LOGGING_CATEGORY(lcLockScreen, "daypaper.wallpaper")

// KDE Plasma, through its shell's own script interface (org.kde.PlasmaShell.evaluateScript
// on the session bus), never through a tool that pastes the path into a script: every
// desktop of every screen gets the picture's fully percent-encoded file URL, as a JSON
// string; what each desktop holds is read back and compared as a URL.
class Plasma final : public Desktop {
public:
    std::optional<QString> handOver(const QString& path) const override {
        std::optional<QString> failure;
        evaluate(QLatin1String(kEveryDesktop) + QStringLiteral("    d.wallpaperPlugin = 'org.kde.image';") +
                     QLatin1String(kImageGroup) +
                     QStringLiteral("    d.writeConfig('Image', %1);"
                                    "}")
                         .arg(scriptString(fileUri(path))),
                 failure);
        return failure;
    }
    ReadBack readBack() const override { return ReadBack::Asked; }
    std::optional<NotShown> notShowing(const QString& path) const override {
        std::optional<QString> failure;
        const QStringList held = desktopImages(failure);
        if (failure) {
            return NotShown{*failure, true};
        }
        if (held.isEmpty()) {
            return NotShown{QStringLiteral("the Plasma shell has no desktop to show the picture on")};
        }
        for (const QString& image : held) {
            if (!sameFile(image, path)) {
                return NotShown{QStringLiteral("the Plasma shell holds %1, not the picture").arg(image)};
            }
        }
        return std::nullopt;
    }
    std::optional<QString> shown() const override {
        std::optional<QString> failure;
        const QStringList held = desktopImages(failure);
        if (failure) {
            return std::nullopt;
        }
        const QUrl first(held.value(0));
        return first.isLocalFile() ? first.toLocalFile() : QString();
    }
    // Plasma's lock screen has a picture of its own, which it reads at its next lock.
    void setLockScreen(const QString& path) const override {
        QString writer;
        for (const char* tool : {"kwriteconfig6", "kwriteconfig5"}) {
            if (writer.isEmpty() && !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                writer = QLatin1String(tool);
            }
        }
        if (writer.isEmpty()) {
            qCWarning(lcLockScreen).noquote()
                << "lock screen not set: neither kwriteconfig6 nor kwriteconfig5 is installed";
            return;
        }
        QStringList arguments{QStringLiteral("--file"), QStringLiteral("kscreenlockerrc")};
        for (const char* group : {"Greeter", "Wallpaper", "org.kde.image", "General"}) {
            arguments << QStringLiteral("--group") << QLatin1String(group);
        }
        arguments << QStringLiteral("--key") << QStringLiteral("Image") << fileUri(path);
        if (const auto failure = runTool(writer, arguments).failure) {
            qCWarning(lcLockScreen).noquote() << "lock screen not set:" << logText(*failure);
            return;
        }
        qCInfo(lcLockScreen).noquote() << "lock screen set:" << logText(path);
    }
};

}  // namespace

const Desktop& plasma() {
    static const Plasma desktop;
    return desktop;
}

}  // namespace daypaper::platform::desktops
