#!/usr/bin/env bash
# The first window on screen (the start-up notice, shown once the main window
# holds its list) of the real program with 65 535 entries against the same
# program with 10, taken in turn under one Xvfb, each timed by the watcher
# (bench/first_screen), and the resident memory of each a second after its
# window: the big list may cost at most twice its file's size more.
# Usage: bench/first_window.sh [BUILD_DIR] [RUNS]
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
. "$here/bench_lib.sh"
# One start timed by the watcher, which sees the window mapped: its
# milliseconds and its resident KiB a second later.
first() {
  local ms pid kib
  TOLVAREK_HOME=$1 "$build/bench/first_screen" x '^Tolvarek 1.0$' "$build/tolvarek" \
    >"$work/out" 2>/dev/null || { echo "first_window: no window" >&2; exit 1; }
  read -r ms pid <"$work/out"
  sleep 1
  kib=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait_until 10 ended "$pid" || kill -9 "$pid" 2>/dev/null || true
  echo "$ms $kib"
}
big=$(folder 65535) small=$(folder 10)
file_kib=$(($(stat -c %s "$big/Tolvarek.INI") / 1024))
big_ms=() small_ms=() big_kib=() small_kib=() over=()
for _ in $(seq "$runs"); do
  read -r ms kib < <(first "$big")
  big_ms+=("$ms") big_kib+=("$kib")
  read -r ms kib < <(first "$small")
  small_ms+=("$ms") small_kib+=("$kib")
  # What the big list holds beyond the small one, in file sizes.
  over+=("$(awk -v b="${big_kib[-1]}" -v s="$kib" -v f="$file_kib" 'BEGIN { printf "%.2f\n", (b - s) / f }')")
done
# shellcheck disable=SC2034
r=$(ratios big_ms small_ms)
# shellcheck disable=SC2086
echo "first_window_65535_vs_10: 65535 entries $(spread "${big_ms[@]}") ms, 10 entries $(spread "${small_ms[@]}") ms," \
  "ratio $(spread $r), goal 1.3"
echo "resident_memory_65535_vs_10: 65535 entries $(spread "${big_kib[@]}") KiB, 10 entries $(spread "${small_kib[@]}") KiB," \
  "file $file_kib KiB, more by $(spread "${over[@]}") file sizes, goal 2"
exit 0
