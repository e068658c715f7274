#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it in its run
# folder, which holds the catalog.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"

"$root/scripts/setup.sh"
[ -f "$build/build.ninja" ] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAYPAPER_TESTS=OFF
cmake --build "$build"

cd "$build/run"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting daypaper under xvfb-run."
    exec xvfb-run -a "$build/daypaper"
fi
exec "$build/daypaper"
