#!/usr/bin/env bash
# The checks of .clang-tidy over every file of ours that the build tree $1
# compiles (its compile_commands.json), on every core; any finding fails.
# Usage: clang_tidy.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
ours="^$source/(app|bench|call|fields|platform|scheduler|settings|templates|tests|ui)/"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" "$ours" >"$out" 2>&1; then
  grep -E -A3 "(warning|error):" "$out" >&2 || cat "$out" >&2
  echo "FAIL: clang-tidy found the above" >&2
  exit 1
fi
echo "clang_tidy: $(grep -c "^clang-tidy" "$out" || true) files, no findings"
