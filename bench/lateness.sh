#!/usr/bin/env bash
# How many milliseconds after its minute's start a command starts: the real
# program on the fast and on the slow clock, and the floor (sleep to the
# minute, then spawn), all three in the same minutes, first with the machine
# idle, then with one busy loop pinned to each allowed core but the three the
# sides are pinned to (each side, its X server and what it starts, on a core
# of its own). Each start is timed by the started command itself
# (sh -c 'date +%s.%N'). The cores are this process's CPU affinity.
# Usage: bench/lateness.sh [BUILD_DIR] [MINUTES_PER_LOAD]  (LATENESS_LOADS="idle busy")
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_lib.sh"
work=$(mktemp -d)
busy=()
stop_busy() {
  local p
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; rm -rf "$work"' EXIT

# The sides' cores: the last three allowed (fewer cores: shared), and the
# cores the load may take, the others.
side_cores=("$pin_a" "$pin_b" "${cores[${#cores[@]} > 2 ? -3 : -1]}")
mapfile -t load_cores < <(other_cores "${side_cores[@]}")

# Arms $3 (epoch seconds of a minute's start) in the real program on clock
# $2 on an Xvfb of its own, all on core $5; the command writes its start
# time to $4.
arm_ours() (
  taskset -cp "$5" "$BASHPID" >/dev/null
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

# One line: the median of ours, of the floor, and of the per-minute ratios.
report() {
  local ours=($3) floors=($4) ratios i
  ratios=$(for i in "${!ours[@]}"; do
    awk -v a="${ours[$i]}" -v b="${floors[$i]}" 'BEGIN { printf "%.2f\n", (b > 0 ? a / b : 0) }'
  done)
  echo "lateness_$1_$2: median $(printf '%s\n' "${ours[@]}" | median) ms," \
    "floor $(printf '%s\n' "${floors[@]}" | median) ms," \
    "ratio $(printf '%s\n' "$ratios" | median) (spread $(printf '%s\n' "$ratios" | range);" \
    "ours ${ours[*]}; floor ${floors[*]}; sides on cores ${side_cores[*]}${load_text:-}) goal 1.5"
}

for load in ${LATENESS_LOADS:-idle busy}; do
  if [ "$load" = busy ]; then
    # One loop pinned to each core beside the sides', so that the load
    # neither drifts onto the measured cores nor leaves a core idle.
    if [ ${#load_cores[@]} = 0 ]; then
      echo "lateness_busy: not measured (no core allowed beside the sides' ${side_cores[*]})"
      continue
    fi
    load_text="; load on cores ${load_cores[*]}"
    for core in "${load_cores[@]}"; do
      taskset -c "$core" bash -c 'while :; do :; done' &
      busy+=($!)
    done
  fi
  fast=() slow=() floor=()
  for r in $(seq "$rounds"); do
    # Begin early in a minute, so all three are armed well before the next.
    while [ "$(date +%S)" -gt 30 ] || [ "$(date +%S)" -lt 2 ]; do sleep 0.5; done
    target=$(( ($(date +%s) / 60 + 1) * 60 ))
    taskset -c "${side_cores[0]}" "$build/bench/lateness_floor" "$target" \
      sh -c "date +%s.%N > '$work/$load-floor$r'" &
    f=$!
    arm_ours "$build" 1 "$target" "$work/$load-fast$r" "${side_cores[1]}" >/dev/null 2>&1 &
    a=$!
    arm_ours "$build" 0 "$target" "$work/$load-slow$r" "${side_cores[2]}" >/dev/null 2>&1 &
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
