#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench) and prints the performance report:
# one table of start-up, harvest, download and catalog figures, with their targets.
# The start-up figures need a display; without one they run under xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# djpeg: the floor of the picture window's figures.
"$root/scripts/setup.sh" libjpeg-turbo-progs

build="$root/build/bench"
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)

display=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    display=(xvfb-run -a)
fi

cd "$build/bench"
echo "| what | figure | target |"
echo "|---|---|---|"
"${display[@]}" ./bench_startup
./bench_harvest
./bench_background
./bench_http
./bench_picture
./bench_thumbnails
# Google Benchmark's CSV: name, iterations, real time, cpu time, time unit, bytes and
# items per second, label, ...
./bench_catalog --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 { gsub(/"/, "", $1); gsub(/"/, "", $8);
                      printf "| catalog of 1,000,000 rows: %s%s, %s | %.3f |  |\n",
                             $1, ($8 == "" ? "" : " (" $8 ")"), $5, $3 }'
