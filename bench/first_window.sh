#!/usr/bin/env bash
# The first window on screen (the start-up notice, shown once the main window
# holds its list) of the real program with 65 535 entries against the same
# program with 10, taken in turn under one Xvfb. Usage: bench/first_window.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
work=$(mktemp -d)
app=
trap 'kill "$XVFB_PID" $app 2>/dev/null || true; rm -rf "$work"' EXIT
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
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
first() {
  local t0
  t0=$(date +%s%N)
  TOLVAREK_HOME=$1 "$build/tolvarek" 2>/dev/null &
  app=$!
  until xdotool search --onlyvisible --name '^Tolvarek 1.0$' >/dev/null 2>&1; do sleep 0.002; done
  ms_since "$t0"
  kill "$app"; wait "$app" 2>/dev/null || true; app=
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
