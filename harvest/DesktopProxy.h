#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace daypaper::harvest {

// Whether the environment names a proxy the curl command would use for address
// (http_proxy for http, https_proxy or HTTPS_PROXY for https, all_proxy or ALL_PROXY
// for both).
bool environmentNamesProxy(const QString& address);
// The first of those variables that names one; nothing (nullptr) when none does.
const char* environmentProxyName(const QString& address);

// Whether the session names a desktop (XDG_CURRENT_DESKTOP, DESKTOP_SESSION,
// KDE_FULL_SESSION or GNOME_DESKTOP_SESSION_ID set), whose proxy settings libproxy
// could read.
bool sessionNamesDesktop();

// The proxy the desktop's own settings give for address (GNOME's, KDE's, a PAC
// script), as Qt Network resolves them through libproxy, in the form libcurl takes
// ("http://host:port", "socks5h://host:port", with the user's credentials when the
// desktop holds them); nothing when the session names no desktop (libproxy is then not
// asked), when the desktop names none or connects directly, or
// when the look-up (a PAC script or WPAD that does not answer) takes longer than
// kDesktopProxyWait or the run has left: then, and for the process's later look-ups,
// the connection is direct, as browsers make it, said once in the log.
inline constexpr std::chrono::milliseconds kDesktopProxyWait{3000};

// libproxy reads GNOME's proxy settings only in a session it knows by DESKTOP_SESSION
// ("gnome..."), which a systemd user manager's environment (the daily timer's) often
// lacks. The desktops that keep their proxy in GNOME's settings name themselves in
// XDG_CURRENT_DESKTOP: for one of them, DESKTOP_SESSION is set to gnome when it is not
// set at all. It changes the environment: call it before any thread starts.
void nameDesktopSessionForProxyLookUp();
std::optional<QByteArray> desktopProxy(const QString& address);

}  // namespace daypaper::harvest
