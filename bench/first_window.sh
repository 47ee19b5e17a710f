#!/usr/bin/env bash
# The first window on screen (the start-up notice, shown once the main window
# holds its list) of the real program with 65 535 entries against the same
# program with 10, taken in turn under one Xvfb, each timed by the watcher
# (bench/first_screen). Usage: bench/first_window.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
work=$(mktemp -d)
trap 'kill "$XVFB_PID" 2>/dev/null || true; rm -rf "$work"' EXIT
start_xvfb
# A settings folder holding n entries in the order the program saves them
# (its list's order); a list edited out of order costs one sort more.
folder() {
  local dir="$work/list$1"
  mkdir -p -m 700 "$dir"
  awk -v n="$1" 'BEGIN {
    for (i = 1; i <= n; i++)
      printf "=%02d/%02d/27  %02d:%02d  /usr/bin/program-%d --option value\n", i % 12 + 1, i % 28 + 1, i % 24, i % 60, i
  }' | LC_ALL=C sort | awk -v n="$1" 'BEGIN { printf "[options]\nClockFast=1\nMaxList=%d\n\n[cmdlist]\n", n }
    { printf "CmdList%d=%s\n", NR, $0 }' >"$dir/Tolvarek.INI"
  chmod 600 "$dir/Tolvarek.INI"
  echo "$dir"
}
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
# One start timed by the watcher, which sees the window mapped: its milliseconds.
first() {
  local ms pid
  TOLVAREK_HOME=$1 "$build/bench/first_screen" x '^Tolvarek 1.0$' "$build/tolvarek" \
    >"$work/out" 2>/dev/null || { echo "first_window: no window" >&2; exit 1; }
  read -r ms pid <"$work/out"
  kill "$pid" 2>/dev/null || true
  wait_until 10 ended "$pid" || kill -9 "$pid" 2>/dev/null || true
  echo "$ms"
}
big=$(folder 65535) small=$(folder 10)
big_ms=() small_ms=()
for _ in $(seq "$runs"); do
  big_ms+=("$(first "$big")")
  small_ms+=("$(first "$small")")
done
r=$(for i in "${!big_ms[@]}"; do awk -v x="${big_ms[$i]}" -v y="${small_ms[$i]}" 'BEGIN { printf "%.2f\n", x / y }'; done)
echo "first_window_65535_vs_10: 65535 entries median $(printf '%s\n' "${big_ms[@]}" | median) ms, 10 entries $(printf '%s\n' "${small_ms[@]}" | median) ms," \
  "ratio $(median <<<"$r") (spread $(range <<<"$r"); goal 1.5; 65535: ${big_ms[*]}; 10: ${small_ms[*]})"
exit 0
