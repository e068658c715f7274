#!/bin/sh
# Runs a command in a private D-Bus session with settings and runtime folders of its
# own: the desktops' settings services (dconf, xfconfd) start in it on first use,
# fresh, and keep what they write there.
set -eu
folder=$(mktemp -d)
# A settings service may still write its files while it ends after the session: the
# folder is removed again for a moment, and the command's own status stands.
trap 'status=$?; for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$folder" 2>/dev/null && break; sleep 0.2; done; exit $status' EXIT
mkdir -m 700 "$folder/config" "$folder/runtime"
export XDG_CONFIG_HOME="$folder/config" XDG_RUNTIME_DIR="$folder/runtime" GSETTINGS_BACKEND=dconf
unset XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- "$@"
