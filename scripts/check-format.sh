#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the project does not follow .clang-format.
# With --fix, formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
    echo "These files do not follow .clang-format (./scripts/check-format.sh --fix formats them):"
    for f in "${files[@]}"; do
        clang-format --dry-run --Werror "$f" 2>/dev/null || echo "  $f"
    done
    exit 1
fi
