#!/usr/bin/env bash
# How many milliseconds after its minute's start a command starts: the real
# program on the fast and on the slow clock, and the floor (sleep to the
# minute, then spawn), all three in the same minutes, first with the machine
# idle, then with one busy loop pinned to each core. Each start is timed by
# the started command itself (sh -c 'date +%s.%N').
# Usage: bench/lateness.sh [BUILD_DIR] [MINUTES_PER_LOAD]  (LATENESS_LOADS="idle busy")
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
busy=()
stop_busy() {
  local p
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; rm -rf "$work"' EXIT

# Arms $3 (epoch seconds of a minute's start) in the real program on clock
# $2 on an Xvfb of its own; the command writes its start time to $4.
arm_ours() (
  . "$here/../tests/e2e/xvfb_lib.sh"
  local clock=$2 target=$3 marker=$4 home app
  home=$(mktemp -d -p "$work")
  app=
  trap 'kill "$XVFB_PID" $app 2>/dev/null || true' EXIT
  start_xvfb
  printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=%s\n' "$clock" >"$home/Tolvarek.INI"
  TOLVAREK_HOME=$home "$1/tolvarek" 2>/dev/null &
  app=$!
  focus '^Tolvarek 1.0$'
  xdotool key Return
  focus '^Tolvarek - 1.0$'
  xdotool key alt+e
  xdotool type --delay 5 "sh -c 'date +%s.%N > \"$marker\"'"
  xdotool key alt+t ctrl+a
  xdotool type --delay 5 "$(date -d "@$target" +%H:%M)"
  xdotool key Tab ctrl+a
  xdotool type --delay 5 "$(date -d "@$target" +%m/%d/%y)"
  xdotool key Return
  for _ in $(seq 900); do [ -s "$marker" ] && break; sleep 0.1; done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
)

late_ms() { awk -v t="$(cat "$1" 2>/dev/null || echo 0)" -v m="$2" 'BEGIN { printf "%.1f", (t > 0 ? (t - m) * 1000 : -1) }'; }
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }

# One line: the median of ours, of the floor, and of the per-minute ratios.
report() {
  local ours=($3) floors=($4) ratios i
  ratios=$(for i in "${!ours[@]}"; do
    awk -v a="${ours[$i]}" -v b="${floors[$i]}" 'BEGIN { printf "%.2f\n", (b > 0 ? a / b : 0) }'
  done)
  echo "lateness_$1_$2: median $(printf '%s\n' "${ours[@]}" | median) ms," \
    "floor $(printf '%s\n' "${floors[@]}" | median) ms," \
    "ratio $(printf '%s\n' "$ratios" | median) (spread $(printf '%s\n' "$ratios" | range);" \
    "ours ${ours[*]}; floor ${floors[*]}) goal 1.5"
}

for load in ${LATENESS_LOADS:-idle busy}; do
  if [ "$load" = busy ]; then
    # One loop pinned to each core, so the load cannot drift off the cores
    # the three sides happen to run on.
    for core in $(seq 0 $(($(nproc) - 1))); do
      taskset -c "$core" bash -c 'while :; do :; done' &
      busy+=($!)
    done
  fi
  fast=() slow=() floor=()
  for r in $(seq "$rounds"); do
    # Begin early in a minute, so all three are armed well before the next.
    while [ "$(date +%S)" -gt 30 ] || [ "$(date +%S)" -lt 2 ]; do sleep 0.5; done
    target=$(( ($(date +%s) / 60 + 1) * 60 ))
    "$build/bench/lateness_floor" "$target" sh -c "date +%s.%N > '$work/$load-floor$r'" &
    f=$!
    arm_ours "$build" 1 "$target" "$work/$load-fast$r" >/dev/null 2>&1 &
    a=$!
    sleep 2  # its Xvfb has taken its display number before the next looks for one
    arm_ours "$build" 0 "$target" "$work/$load-slow$r" >/dev/null 2>&1 &
    b=$!
    wait "$f" "$a" "$b" || true
    fast+=("$(late_ms "$work/$load-fast$r" "$target")")
    slow+=("$(late_ms "$work/$load-slow$r" "$target")")
    floor+=("$(late_ms "$work/$load-floor$r" "$target")")
  done
  stop_busy
  report "$load" fast "${fast[*]}" "${floor[*]}"
  report "$load" slow "${slow[*]}" "${floor[*]}"
done
exit 0
