#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, and runs every test;
# then the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer, and
# the threading tests under ThreadSanitizer, each in a build folder of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup.sh"

# configure DIR BUILD_TYPE [SANITIZER_FLAGS]
configure() {
    [ -f "$1/build.ninja" ] && return
    local flags=()
    if [ -n "${3:-}" ]; then
        flags=(-DCMAKE_CXX_FLAGS="$3 -O1 -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$3")
    fi
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" "${flags[@]}"
}

configure "$root/build/test" RelWithDebInfo
cmake --build "$root/build/test"
(cd "$root/build/test" && ctest -j2 --output-on-failure)

configure "$root/build/asan" Debug "-fsanitize=address,undefined"
cmake --build "$root/build/asan"
(cd "$root/build/asan" &&
    ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest -j2 --output-on-failure)

configure "$root/build/tsan" Debug "-fsanitize=thread"
cmake --build "$root/build/tsan" --target test_threads test_harvest
(cd "$root/build/tsan" && TSAN_OPTIONS=halt_on_error=1 ctest -j2 -L threads --output-on-failure)
