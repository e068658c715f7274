#include "platform/desktops/Plasma.h"

#include "platform/RunDeadline.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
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
        failure = answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                      ? QStringLiteral("the Plasma shell (plasmashell) did not answer within %1 s")
                            .arg(wait.count() / 1000.0)
                      : QStringLiteral("the Plasma shell (plasmashell) could not be asked: %1")
                            .arg(answer.errorMessage());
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

}  // namespace

std::optional<QString> applyOnPlasma(const QString& path) {
    const QString url = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    std::optional<QString> failure;
    evaluate(QLatin1String(kEveryDesktop) + QStringLiteral("    d.wallpaperPlugin = 'org.kde.image';") +
                 QLatin1String(kImageGroup) +
                 QStringLiteral("    d.writeConfig('Image', %1);"
                                "}")
                     .arg(scriptString(url)),
             failure);
    if (failure) {
        return failure;
    }
    const QStringList held = desktopImages(failure);
    if (failure) {
        return failure;
    }
    if (held.isEmpty()) {
        return QStringLiteral("the Plasma shell has no desktop to show the picture on");
    }
    for (const QString& image : held) {
        if (!sameFile(image, path)) {
            return QStringLiteral("the Plasma shell holds %1, not the picture").arg(image);
        }
    }
    return std::nullopt;
}

std::optional<QString> plasmaWallpaper() {
    std::optional<QString> failure;
    const QStringList held = desktopImages(failure);
    if (failure) {
        return std::nullopt;
    }
    const QUrl first(held.value(0));
    return first.isLocalFile() ? first.toLocalFile() : QString();
}

}  // namespace daypaper::platform::desktops
