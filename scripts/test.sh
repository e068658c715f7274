#!/usr/bin/env bash
# Installs what is missing, checks the format, builds the program and its tests with
# warnings as errors, and runs every test; then the whole suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the threading tests under
# ThreadSanitizer, each in a build folder of its own (CMakePresets.json).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

./scripts/setup.sh
./scripts/check-format.sh

for preset in test asan tsan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
