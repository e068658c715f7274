/*
 * Turns the settings file into a Settings value and hands it to the code that acts on it.
 * readSettings loads the file once into a table of raw texts with their line numbers; small
 * readers then look up their key, undo its escapes, check it and return the value or a default, so
 * a bad value costs only its own setting and a warning. applySettings passes the result on to the
 * platform and harvest code. settingProblem checks a single value given by its caller and returns
 * the problem as text instead of logging it.
 */
#include "app/Settings.h"

#include "app/SettingsText.h"

#include "harvest/CatchUp.h"
#include "harvest/HttpClient.h"
#include "harvest/OldPictures.h"
#include "platform/AddressMask.h"
#include "platform/ConfigFolder.h"
#include "platform/DesktopWallpaper.h"
#include "platform/Error.h"
#include "platform/LogText.h"
#include "platform/Notifications.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <glib.h>

#include <memory>
#include <optional>
#include <utility>

namespace daypaper::app {

namespace {

// Whether address can serve as the base address: http or https, a host, no user
// information, query or fragment, and no final "/".
bool isServiceBaseAddress(const QString& address) {
    // The address is used as typed, not as QUrl would rewrite it, so the parse is strict: the
    // tolerant mode would mend a stray space in the path and approve a text that is not itself a
    // valid address.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment() &&
           !address.endsWith(u'/');
}

using platform::withoutUserInfo;

// Text of the file as a warning shows it: whatever stands between its first "://" (or
// its start) and its last "@" may be a password, on any line and under any key.
QString echoed(const QString& text) { return platform::logText(withoutUserInfo(text)); }

// A message of GLib's about raw, which it may quote.
QString echoed(const QString& message, const QString& raw) {
    // The raw value goes along so that what GLib quotes of it can be masked inside the message;
    // the result then passes through the other echoed like any text of the file.
    return echoed(platform::withoutUserInfoOf(message, {raw}));
}

// The archive reaches the day and fourteen before it.
constexpr int kMostCatchUpDays = 14;

// Frees what GLib allocated on every way out of a scope. The deleter is a plain function pointer,
// so it must be given with the pointer: g_error_free for an error, g_strfreev for a list of words.
template <class T>
using GlibOwned = std::unique_ptr<T, void (*)(T*)>;

// A value as the file gives it, with the line it stands on.
struct RawValue {
    // Still escaped as in the file; desktopEntryValue decodes it, and the readers trim after that.
    QString text;
    int line = 0;
};

// The file's keys, loaded once by the constructor. When the file cannot be read or parsed the
// table stays empty, so each key counts as not set and each setting gets its default.
class SettingsFile {
public:
    explicit SettingsFile(QString path) : path_(std::move(path)) { read(); }

    // Nothing means that the key is not set, which differs from a key set to an empty text. The
    // lookup joins the names as read() does, "picture" and "size" to "picture/size", and letter
    // case counts.
    std::optional<RawValue> value(const QString& section, const QString& key) const {
        const auto found = values_.constFind(section + u'/' + key);
        return found == values_.cend() ? std::nullopt : std::optional(*found);
    }

    void warn(int line, const QString& text) const {
        const QString where = line > 0 ? QStringLiteral("%1:%2").arg(path_, QString::number(line)) : path_;
        qWarning("%s: %s", qPrintable(platform::logText(where)), qPrintable(text));
    }

private:
    // By the rules the Preferences dialog edits it by (SettingsText).
    void read() {
        QByteArray bytes;
        try {
            bytes = readSettingsBytes(path_);
        } catch (...) {
            // A failure to read ends here as a warning and is not thrown further: the program goes
            // on with its defaults.
            warn(0, echoed(currentErrorReason()) + QStringLiteral("; none of its settings are used"));
            return;
        }
        const SettingsText text(bytes);
        // Checked before any line is taken, so a file that SettingsText rejects contributes no
        // settings at all, not even those of its readable lines.
        if (const auto why = text.unreadable()) {
            warn(0, *why + QStringLiteral("; none of its settings are used"));
            return;
        }
        using Kind = SettingsText::Line::Kind;
        for (const SettingsText::Line& line : text.lines()) {
            switch (line.kind) {
            case Kind::Key:
                // insert replaces an earlier entry, so of a key given twice in a section the last
                // one counts, and a later warning names that line.
                values_.insert(line.section + u'/' + line.key, {line.value, line.number});
                break;
            case Kind::KeyOutsideSection:
                warn(line.number, echoed(line.key) + QStringLiteral(" is outside any section"));
                break;
            case Kind::Unknown:
                warn(line.number, QStringLiteral("not a section, a key or a comment: ") + echoed(line.text));
                break;
            case Kind::Blank:
            case Kind::Comment:
            case Kind::Section:
                break;
            }
        }
    }

    QString path_;
    QHash<QString, RawValue> values_;
};

// Whether a key's value may hold a secret: never shown, not even in part.
enum class Secret { No, Yes };

// A value read as a desktop entry reads it ("\\" for a backslash, "\s", "\n", "\t",
// "\r"), by GLib's own reader; a value it cannot read is warned about, by its key
// alone when it may hold a secret (GLib's message quotes the value).
std::optional<QString> desktopEntryValue(const SettingsFile& file, const QString& key, const RawValue& raw,
                                         Secret secret = Secret::No) {
    QString why;
    std::optional<QString> value = readValue(raw.text, &why);
    if (!value) {
        // A secret value is left out together with GLib's reason, which may quote it. The other
        // values are shown, masked by echoed.
        file.warn(raw.line, secret == Secret::Yes
                                ? QStringLiteral("%1 cannot be read (the value is not shown: it may hold a "
                                                 "password)")
                                      .arg(key)
                                : QStringLiteral("%1 \"%2\" cannot be read: %3")
                                      .arg(key, echoed(raw.text), echoed(why, raw.text)));
    }
    return value;
}

// A key's value as the file gives it (with its line) and as a desktop entry reads it;
// the second is nothing when the key is not set or its value cannot be read.
std::pair<std::optional<RawValue>, std::optional<QString>> readKey(const SettingsFile& file,
                                                                   const char* section, const char* key,
                                                                   Secret secret = Secret::No) {
    // A decoded value is there only when the raw one is, so the readers test the value alone and
    // may then use raw->line. A value that could not be decoded has been warned about already, so
    // they return their default without another warning.
    const std::optional<RawValue> raw = file.value(QLatin1String(section), QLatin1String(key));
    if (!raw) {
        return {};
    }
    return {raw,
            desktopEntryValue(file, QStringLiteral("[%1] %2").arg(QLatin1String(section), QLatin1String(key)),
                              *raw, secret)};
}

QString addressOf(const SettingsFile& file, const QString& compiledIn) {
    const auto [raw, value] = readKey(file, "service", "address", Secret::Yes);
    if (!value) {
        return compiledIn;
    }
    const QString address = value->trimmed();
    // isServiceBaseAddress refuses user information too; testing for it first lets the warning
    // name the actual reason.
    if (withoutUserInfo(address) != address) {
        // Never shown: it may hold a password.
        file.warn(raw->line,
                  QStringLiteral("[service] address \"%1\": user information is not allowed; using %2")
                      .arg(echoed(address), echoed(compiledIn)));
        return compiledIn;
    }
    if (!isServiceBaseAddress(address)) {
        file.warn(raw->line, QStringLiteral("[service] address \"%1\" is not an http:// or https:// address "
                                            "without a final \"/\"; using %2")
                                 .arg(echoed(address), echoed(compiledIn)));
        return compiledIn;
    }
    return address;
}

QStringList commandOf(const SettingsFile& file) {
    const auto [raw, value] = readKey(file, "wallpaper", "command");
    // A blank value counts as no command. GLib reports a text without words as an error, so
    // without this test an empty key would cause a warning.
    if (!value || value->trimmed().isEmpty()) {
        return {};
    }
    gchar** words = nullptr;
    GError* error = nullptr;
    // On success words is a null-terminated list that the caller must free; on failure only error
    // is set, and that is freed instead.
    if (!g_shell_parse_argv(value->toUtf8().constData(), nullptr, &words, &error)) {
        const GlibOwned<GError> failure(error, g_error_free);
        file.warn(raw->line, QStringLiteral("[wallpaper] command \"%1\" cannot be split into words: %2")
                                 .arg(echoed(*value), echoed(QString::fromUtf8(error->message), *value)));
        return {};
    }
    const GlibOwned<gchar*> owned(words, g_strfreev);
    QStringList result;
    for (gchar** word = words; *word; ++word) {
        result << QString::fromUtf8(*word);
    }
    return result;
}

// A true-or-false key (1 and 0 too); byDefault when not set or not readable.
bool yesOrNoOf(const SettingsFile& file, const char* section, const char* key, bool byDefault) {
    const auto [raw, value] = readKey(file, section, key);
    if (!value) {
        return byDefault;
    }
    // The words are compared exactly, so "True" or "yes" is warned about and gives the default.
    const QString word = value->trimmed();
    if (word == QLatin1String("true") || word == QLatin1String("1")) {
        return true;
    }
    if (word == QLatin1String("false") || word == QLatin1String("0")) {
        return false;
    }
    file.warn(raw->line, QStringLiteral("[%1] %2 \"%3\" is not true or false; using %4")
                             .arg(QLatin1String(section), QLatin1String(key), echoed(word),
                                  byDefault ? QStringLiteral("true") : QStringLiteral("false")));
    return byDefault;
}

// User information is allowed here, unlike in the service's address, as a proxy may ask for a user
// and password. A lone "/" after the host passes; a longer path does not.
bool isProxyAddress(const QString& address) {
    static const QStringList schemes{QStringLiteral("http"),   QStringLiteral("https"),
                                     QStringLiteral("socks4"), QStringLiteral("socks4a"),
                                     QStringLiteral("socks5"), QStringLiteral("socks5h")};
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && schemes.contains(url.scheme()) && !url.host().isEmpty() &&
           (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
           !url.hasFragment();
}

// The size a [picture] size= value names ("archive", "UHD", "screen" in any letter
// case, or a size such as 2560x1440); nothing for another value.
std::optional<QString> pictureSizeWord(const QString& size) {
    for (const QString& word : {QStringLiteral("archive"), QStringLiteral("UHD"), QStringLiteral("screen")}) {
        if (size.compare(word, Qt::CaseInsensitive) == 0) {
            return word;
        }
    }
    // Each side has three to five digits and no leading zero, so 100 to 99999: 2560x1440 passes,
    // 99x1440 and 0800x600 do not. The "x" must be a small letter.
    static const QRegularExpression dimensions(QStringLiteral("^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$"));
    return dimensions.match(size).hasMatch() ? std::optional(size) : std::nullopt;
}

// Exactly two groups of letters: "en-US" passes, while "en", "es-419" and "zh-Hans-CN" do not.
bool isMarket(const QString& market) {
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,8}-[A-Za-z]{2,8}$"));
    return form.match(market).hasMatch();
}

// Three results to keep apart: nothing leaves the choice to the environment or the desktop, an
// empty text (from "none") means no proxy, and any other text is the proxy's address.
std::optional<QString> proxyOf(const SettingsFile& file) {
    const auto [raw, value] = readKey(file, "network", "proxy", Secret::Yes);
    if (!value) {
        return std::nullopt;
    }
    const QString address = value->trimmed();
    if (address == QLatin1String("none")) {
        return QString();
    }
    if (!isProxyAddress(address)) {
        file.warn(raw->line,
                  QStringLiteral("[network] proxy \"%1\" is neither a proxy's address (http://, "
                                 "https://, socks4://, socks4a://, socks5:// or socks5h:// and a host) "
                                 "nor none; using the environment's")
                      .arg(echoed(address)));
        return std::nullopt;
    }
    return address;
}

QString pictureSizeOf(const SettingsFile& file) {
    const auto [raw, value] = readKey(file, "picture", "size");
    if (!value) {
        return QStringLiteral("archive");
    }
    const QString size = value->trimmed();
    // The word is returned in its own spelling, so "uhd" in the file becomes "UHD" and later code
    // need not care about letter case.
    if (const auto word = pictureSizeWord(size)) {
        return *word;
    }
    file.warn(raw->line, QStringLiteral("[picture] size \"%1\" is not archive, UHD, screen or a size such as "
                                        "2560x1440; using archive")
                             .arg(echoed(size)));
    return QStringLiteral("archive");
}

std::optional<int> keepDaysOf(const SettingsFile& file) {
    const auto [raw, value] = readKey(file, "picture", "keep-days");
    if (!value) {
        return std::nullopt;
    }
    bool number = false;
    const int days = value->trimmed().toInt(&number);
    // toInt also fails on "7 days" and on a number too large for an int. Zero is refused as well,
    // and each of these keeps every picture, so a mistyped value never leads to deletions.
    if (!number || days < 1) {
        file.warn(raw->line,
                  QStringLiteral("[picture] keep-days \"%1\" is not a number of days; keeping every picture")
                      .arg(echoed(*value)));
        return std::nullopt;
    }
    return days;
}

int catchUpDaysOf(const SettingsFile& file) {
    const auto [raw, value] = readKey(file, "picture", "catch-up");
    if (!value) {
        return 0;
    }
    bool number = false;
    const int days = value->trimmed().toInt(&number);
    if (!number || days < 0) {
        file.warn(raw->line, QStringLiteral("[picture] catch-up \"%1\" is not a number of days from 0 to %2; "
                                            "catching up none")
                                 .arg(echoed(*value), QString::number(kMostCatchUpDays)));
        return 0;
    }
    // A number that is too large is lowered, not dropped: 20 gives 14 with a warning, while -1 or
    // "two" gives 0.
    if (days > kMostCatchUpDays) {
        file.warn(raw->line,
                  QStringLiteral("[picture] catch-up %1: the archive reaches %2 days back; catching up %2")
                      .arg(QString::number(days), QString::number(kMostCatchUpDays)));
        return kMostCatchUpDays;
    }
    return days;
}

QString marketOf(const SettingsFile& file) {
    const auto [raw, value] = readKey(file, "service", "market");
    if (!value) {
        return {};
    }
    const QString market = value->trimmed();
    if (!isMarket(market)) {
        file.warn(raw->line, QStringLiteral("[service] market \"%1\" is not a language and region such as "
                                            "en-US; using the service's own edition")
                                 .arg(echoed(market)));
        return {};
    }
    return market;
}

}  // namespace

// The braces fill Settings by position, so this order must follow its members. The first two are
// both texts, and swapping them would still compile. The readers run from left to right, which is
// also the order of their warnings.
Settings readSettings(const QString& compiledInAddress) {
    const SettingsFile file(platform::configFolder() + QStringLiteral("/daypaper.conf"));
    return {compiledInAddress, addressOf(file, compiledInAddress),
            commandOf(file),   yesOrNoOf(file, "notifications", "show", true),
            proxyOf(file),     pictureSizeOf(file),
            keepDaysOf(file),  catchUpDaysOf(file),
            marketOf(file),    yesOrNoOf(file, "wallpaper", "lock-screen", false)};
}

// The service's address and the picture size are not passed on here: runProgram gives the address
// to the command line as its default and, in the background, sets the size itself, since "screen"
// needs a measurement.
void applySettings(const Settings& settings) {
    platform::setWallpaperCommand(settings.wallpaperCommand);
    platform::setNotificationsShown(settings.notificationsShown);
    platform::setLockScreenFollows(settings.lockScreen);
    // Without it, a client takes the environment's, else the desktop's.
    harvest::HttpClient::setProxy(settings.proxy ? std::optional(settings.proxy->toUtf8()) : std::nullopt);
    harvest::setKeepDays(settings.keepDays);
    harvest::setCatchUpDays(settings.catchUpDays);
    harvest::setMarket(settings.market);
}

// Takes the value already decoded, so no desktop-entry escapes are undone here. Nothing means no
// problem, which is also the answer for a key without a branch below, such as [notifications]
// show.
std::optional<QString> settingProblem(const QString& section, const QString& key, const QString& value) {
    // The texts reach translate() through a variable, where Qt's extraction tool cannot see them;
    // QT_TRANSLATE_NOOP around each literal marks them for it.
    const auto reason = [](const char* source) { return QCoreApplication::translate("daypaper", source); };
    const QString text = value.trimmed();
    const QString name = QStringLiteral("[%1] %2").arg(section, key);
    if (name == QLatin1String("[service] address")) {
        if (withoutUserInfo(text) != text || !isServiceBaseAddress(text)) {
            return reason(
                QT_TRANSLATE_NOOP("daypaper", "不是不带用户、路径和结尾“/”的 http:// 或 https:// 地址"));
        }
    } else if (name == QLatin1String("[service] market")) {
        // An empty market passes: it stands for the service's own edition, as in marketOf.
        if (!text.isEmpty() && !isMarket(text)) {
            return reason(QT_TRANSLATE_NOOP("daypaper", "不是语言和地区，如 en-US"));
        }
    } else if (name == QLatin1String("[picture] size")) {
        if (!pictureSizeWord(text)) {
            return reason(QT_TRANSLATE_NOOP("daypaper", "不是 archive、UHD、screen 或如 2560x1440 的尺寸"));
        }
    } else if (name == QLatin1String("[picture] keep-days")) {
        bool number = false;
        // The order matters: toInt sets number, which is false until then. With the two tests
        // swapped, every value would be refused.
        if (text.toInt(&number) < 1 || !number) {
            return reason(QT_TRANSLATE_NOOP("daypaper", "不是从 1 起的天数"));
        }
    } else if (name == QLatin1String("[picture] catch-up")) {
        bool number = false;
        const int days = text.toInt(&number);
        // Stricter than catchUpDaysOf, which lowers 15 to 14: here 15 is a problem, so that it can
        // be corrected before it is stored.
        if (!number || days < 0 || days > kMostCatchUpDays) {
            return reason(QT_TRANSLATE_NOOP("daypaper", "不是 0 到 %1 的天数")).arg(kMostCatchUpDays);
        }
    } else if (name == QLatin1String("[network] proxy")) {
        if (text != QLatin1String("none") && !isProxyAddress(text)) {
            return reason(QT_TRANSLATE_NOOP("daypaper",
                                            "不是代理地址（http://、https://、socks4://、socks4a://、"
                                            "socks5:// 或 socks5h:// 加主机）"));
        }
    } else if (name == QLatin1String("[wallpaper] command")) {
        gchar** words = nullptr;
        GError* error = nullptr;
        // An empty command is accepted without parsing, because GLib would report it as an error.
        if (!text.isEmpty() && !g_shell_parse_argv(text.toUtf8().constData(), nullptr, &words, &error)) {
            const GlibOwned<GError> failure(error, g_error_free);
            return reason(QT_TRANSLATE_NOOP("daypaper", "无法拆分成单词：%1"))
                .arg(QString::fromUtf8(error->message));
        }
        // For an empty command words is still null, which g_strfreev accepts.
        g_strfreev(words);
    }
    return std::nullopt;
}

}  // namespace daypaper::app
