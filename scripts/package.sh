#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and makes the Debian package
# build/release/package/daypaper_<version>_<architecture>.deb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release)
# Inside the build folder, so that nothing CPack stages lands in the repository.
cd "$root/build/release" && cpack -G DEB --config CPackConfig.cmake
