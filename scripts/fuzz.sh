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
if [ ! -f "$build/build.ninja" ]; then
    flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DDAYPAPER_TESTS=OFF -DDAYPAPER_FUZZ=ON
fi
targets=(split decoding pages)
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds} s"
    (cd "$build" && "./tests/fuzz/fuzz_$target" "$corpus" "$root/tests/fuzz/seeds/$target" \
        -max_total_time="$seconds" -print_final_stats=1)
done
