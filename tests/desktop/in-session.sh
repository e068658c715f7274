#!/bin/sh
# Runs a command in a private D-Bus session with settings and runtime folders of its
# own: the desktops' settings services (dconf, xfconfd) start in it on first use,
# fresh, and keep what they write there.
set -eu
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/config" "$folder/runtime"
export XDG_CONFIG_HOME="$folder/config" XDG_RUNTIME_DIR="$folder/runtime" GSETTINGS_BACKEND=dconf
unset XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- "$@"
