#!/usr/bin/env bash
# Every C++ file of ours as .clang-format lays it out; prints what differs.
# Usage: format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null ||
  find app bench call fields platform scheduler settings templates tests ui -name '*.cpp' -o -name '*.h')
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found in $1" >&2; exit 1; }
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format lays them out"
