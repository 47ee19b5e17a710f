#!/usr/bin/env bash
# Start-up to the first window on screen, and resident memory once idle, of
# the real program and of the floor (a minimal Qt program showing one label),
# taken in turn under one Xvfb. Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
home=$(mktemp -d)
app=
trap 'kill "$XVFB_PID" $app 2>/dev/null || true; cat "$home/stderr" >&2 2>/dev/null; rm -rf "$home"' EXIT
start_xvfb
export TOLVAREK_HOME=$home
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
ours_ms=() floor_ms=() ours_kib=() floor_kib=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$build/tolvarek" 2>>"$home/stderr" &
  app=$!
  until xdotool search --onlyvisible --name '^Tolvarek 1.0$' >/dev/null 2>&1; do sleep 0.002; done
  ours_ms+=("$(ms_since "$t0")")
  focus '^Tolvarek 1.0$'
  xdotool key Return
  window '^Tolvarek - 1.0$' >/dev/null
  sleep 3
  ours_kib+=("$(rss "$app")")
  kill "$app"; wait "$app" 2>/dev/null || true; app=

  t0=$(date +%s%N)
  "$build/bench/idle_floor" 2>/dev/null &
  app=$!
  until xdotool search --onlyvisible --name '^Idle Floor$' >/dev/null 2>&1; do sleep 0.002; done
  floor_ms+=("$(ms_since "$t0")")
  sleep 3
  floor_kib+=("$(rss "$app")")
  kill "$app"; wait "$app" 2>/dev/null || true; app=
done
# Ratios of each turn, ours over the floor of the same turn.
ratios() { local -n a=$1 b=$2; for i in "${!a[@]}"; do awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { printf "%.2f\n", x / y }'; done; }
r=$(ratios ours_ms floor_ms)
echo "startup_to_first_window: ours median $(printf '%s\n' "${ours_ms[@]}" | median) ms, floor $(printf '%s\n' "${floor_ms[@]}" | median) ms," \
  "ratio $(median <<<"$r") (spread $(range <<<"$r"); ours ${ours_ms[*]}; floor ${floor_ms[*]})"
r=$(ratios ours_kib floor_kib)
echo "resident_memory_idle: ours median $(printf '%s\n' "${ours_kib[@]}" | median) KiB, floor $(printf '%s\n' "${floor_kib[@]}" | median) KiB," \
  "ratio $(median <<<"$r") (spread $(range <<<"$r"))"
exit 0
