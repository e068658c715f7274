#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs each for a while: SECONDS per target, 60 when not given. The
# corpus grows in build/fuzz/corpus; the seeds in tests/fuzz/seeds stay as they are.
# A finding stops the run and leaves its input in build/fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"

"$root/scripts/setup.sh" clang libclang-rt-14-dev

build="$root/build/fuzz"
(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz)
targets=(split decoding pages logtext mask archive settings)

for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds} s"
    (cd "$build" && "./tests/fuzz/fuzz_$target" "$corpus" "$root/tests/fuzz/seeds/$target" \
        -max_total_time="$seconds" -print_final_stats=1)
done
