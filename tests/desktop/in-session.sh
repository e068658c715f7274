#!/bin/sh
# Runs a command in a private D-Bus session with settings and runtime folders of its
# own: the desktops' settings services (dconf, xfconfd) start in it on first use,
# fresh, and keep what they write there.
#   in-session.sh NOTIFICATION_SERVICE COMMAND ARGUMENTS...
# The session's notifications go to the stand-in NOTIFICATION_SERVICE. The bus starts
# none of Plasma's waiters for a name only its session gives, and neither it nor what
# it starts holds the command's output open (a test would wait for them): the bus
# ends with the command, and the services it started with it.
set -eu
notifications=$1
shift
folder=$(mktemp -d)
# A settings service may still write its files while it ends after the session: the
# folder is removed again for a moment, and the command's own status stands.
trap 'status=$?; for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$folder" 2>/dev/null && break; sleep 0.2; done; exit $status' EXIT
mkdir -m 700 "$folder/config" "$folder/runtime" "$folder/services"
for service in /usr/share/dbus-1/services/*.service; do
    [ -e "$service" ] || continue
    grep -q plasma_waitforname "$service" || ln -s "$service" "$folder/services/"
done
cat > "$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$folder/runtime</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$folder/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
export XDG_CONFIG_HOME="$folder/config" XDG_RUNTIME_DIR="$folder/runtime" GSETTINGS_BACKEND=dconf
unset XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS
dbus-daemon --config-file="$folder/bus.conf" --fork --print-address=3 --print-pid=4 \
    3>"$folder/address" 4>"$folder/pid" </dev/null >/dev/null 2>&1
DBUS_SESSION_BUS_ADDRESS=$(cat "$folder/address")
export DBUS_SESSION_BUS_ADDRESS
status=0
"$notifications" /dev/null -- "$@" || status=$?
# The bus made a process group of its own: what it started goes with it.
kill -TERM "-$(cat "$folder/pid")" 2>/dev/null || true
exit "$status"
