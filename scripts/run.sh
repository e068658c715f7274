#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it in its run
# folder, which holds the catalog.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"

"$root/scripts/setup.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)

cd "$build/run"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting daypaper under xvfb-run."
    exec xvfb-run -a "$build/daypaper"
fi
exec "$build/daypaper"
