#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace daypaper::app {

// What ${XDG_CONFIG_HOME:-~/.config}/daypaper/daypaper.conf says, read once, one way,
// and never written.
struct Settings {
    // The address built in, which [service] address= replaces.
    QString compiledInAddress;
    // [service] address= when it holds an http:// or https:// address without user
    // information and without a final "/", else the compiled-in one.
    QString serviceBaseAddress;
    // [wallpaper] command=, split into words as a shell would (quotes and
    // backslashes) with no substitution of any kind; empty when not set.
    QStringList wallpaperCommand;
    // [notifications] show=: true or false (GLib's key-file booleans, 1 and 0 too);
    // true when not set or not readable.
    bool notificationsShown = true;
    // [network] proxy=: a proxy's address (http, https, socks4, socks4a, socks5 or
    // socks5h, a host, maybe a port and credentials), or empty for "none"; nothing
    // when not set or not usable, and then the environment's proxy is used.
    std::optional<QString> proxy;
    // [picture] size=: "archive" (when not set or not usable), "UHD", a size such as
    // "2560x1440", or "screen".
    QString pictureSize = QStringLiteral("archive");
    // [picture] keep-days=: how many days stored pictures are kept; nothing keeps all.
    std::optional<int> keepDays;
    // [picture] catch-up=: how many earlier days of the archive a run fills in (0 to
    // 14); 0 when not set or not usable.
    int catchUpDays = 0;
    // [service] market=: the archive's market (language-region, such as en-US) whose
    // pictures and texts a run takes; empty for the service's own edition.
    QString market;
    // [wallpaper] lock-screen=: whether the lock screen, where it has a picture of its
    // own, gets the new picture too; false when not set or not usable.
    bool lockScreen = false;
};

// Reads the settings file: sections, "key=value" lines (a value read as a desktop
// entry reads it), comments starting with "#" or ";", blank lines; a byte-order mark
// and CRLF line ends are fine. Every line that is none of these, a key outside any
// section, and a value that cannot be used get a warning on stderr naming the file
// and the line, and the rest is still read.
Settings readSettings(const QString& compiledInAddress);

// Why value cannot be used for the key of section (one the reader would refuse with a
// warning), in the user's language; nothing when it can. Other keys are never refused.
std::optional<QString> settingProblem(const QString& section, const QString& key, const QString& value);

// Gives the settings to the parts of the program they steer: the wallpaper command,
// notifications, the lock screen, the proxy, keep-days, catch-up and the market.
void applySettings(const Settings& settings);

}  // namespace daypaper::app
