#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and any
# named as arguments; does nothing when they are all there.
set -euo pipefail

# fonts-urw-base35: the fonts libwmf needs to read any Windows metafile.
# sway, swaybg, pcmanfm-qt, pcmanfm, feh: the desktops' own tools the wallpaper is
# tested against, headless; libproxy1-plugin-gsettings: GNOME's proxy for libproxy;
# libproxy1-plugin-webkit: its PAC runner, without which no PAC script is fetched;
# qt6-translations-l10n: Qt's own texts in the user's language; plasma-workspace,
# plasma-desktop, kactivitymanagerd and qdbus-qt5: KDE Plasma's shell, headless;
# gnome-shell, mutter and gjs: GNOME Shell, headless.
packages=(
    cmake ninja-build g++
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev qt6-tools-dev qt6-l10n-tools fonts-noto-cjk fonts-dejavu-core
    libsqlite3-dev libcurl4-openssl-dev ca-certificates
    qt6-image-formats-plugins libwmf-dev libemf2svg-dev fonts-urw-base35 pkg-config
    libfontconfig-dev
    libgtest-dev libbenchmark-dev curl sqlite3 desktop-file-utils clang-format git
    openssl socat tinyproxy
    help2man man-db dpkg-dev lintian appstream
    libglib2.0-dev dbus-daemon systemd
    dconf-service dconf-gsettings-backend gsettings-desktop-schemas libglib2.0-bin
    cinnamon-desktop-data mate-desktop-common xfconf libxfconf-0-3
    xvfb xauth qt6-wayland weston
    sway swaybg pcmanfm-qt pcmanfm feh libproxy1-plugin-gsettings libproxy1-plugin-webkit
    at-spi2-core python3-pyatspi qt6-translations-l10n
    plasma-workspace plasma-desktop kactivitymanagerd qdbus-qt5 gnome-shell mutter gjs
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
