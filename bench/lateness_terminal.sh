#!/usr/bin/env bash
# How many milliseconds after its minute's start a command starts from the
# terminal program: ours on the fast and on the slow clock, each in a pty of
# its own (bench/first_screen), armed from its settings file with --start,
# and the floor (bench/lateness_floor: sleep to the minute, then spawn), all
# three in the same minutes, first with the machine idle, then with one busy
# loop pinned to each allowed core but the three the sides are pinned to.
# Each start is timed by the started command itself (sh -c 'date +%s.%N').
# Usage: bench/lateness_terminal.sh [BUILD_DIR] [MINUTES_PER_LOAD]  (LATENESS_LOADS="idle busy")
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_lib.sh"
work=$(mktemp -d)
busy=() sides=()
stop() {
  local p
  for p in "${busy[@]}" "${sides[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${busy[@]}" "${sides[@]}"; do wait "$p" 2>/dev/null || true; done
  busy=() sides=()
}
trap 'stop; rm -rf "$work"' EXIT

side_cores=("$pin_a" "$pin_b" "${cores[${#cores[@]} > 2 ? -3 : -1]}")
mapfile -t load_cores < <(other_cores "${side_cores[@]}")

# Arms $2 (epoch seconds of a minute's start) in ours on clock $1, on core
# $4; the command writes its start time to $3. Returns once it is armed.
arm_ours() {
  local home
  home=$(mktemp -d -p "$work")
  printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=%s\n[armed]\nEventCommand=%s\nEventTime=%s\nEventDate=%s\n' \
    "$1" "sh -c 'date +%s.%N > $3'" "$(date -d "@$2" +%H:%M)" "$(date -d "@$2" +%m/%d/%y)" \
    >"$home/Tolvarek.INI"
  TERM=xterm-256color TOLVAREK_DESKTOP=terminal TOLVAREK_HOME=$home LC_ALL=C.UTF-8 \
    taskset -c "$4" "$build/bench/first_screen" pty "NOT FOR USE" '\r' "$build/tolvarek" --start \
    >"$home/out" 2>/dev/null &
  sides+=($!)
  first_line "$home/out" >/dev/null || fail "ours did not start"
}
fail() { echo "lateness_terminal: $*" >&2; exit 1; }

late_ms() { awk -v t="$(cat "$1" 2>/dev/null || echo 0)" -v m="$2" 'BEGIN { printf "%.1f", (t > 0 ? (t - m) * 1000 : -1) }'; }

# One line: the median of ours, of the floor, and of the per-minute ratios.
report() {
  local ours=($3) floors=($4) ratios i
  ratios=$(for i in "${!ours[@]}"; do
    awk -v a="${ours[$i]}" -v b="${floors[$i]}" 'BEGIN { printf "%.2f\n", (b > 0 ? a / b : 0) }'
  done)
  echo "lateness_terminal_$1_$2: median $(printf '%s\n' "${ours[@]}" | median) ms," \
    "floor $(printf '%s\n' "${floors[@]}" | median) ms," \
    "ratio $(printf '%s\n' "$ratios" | median) (spread $(printf '%s\n' "$ratios" | range);" \
    "ours ${ours[*]}; floor ${floors[*]}; sides on cores ${side_cores[*]}${load_text:-}) goal 1.3"
}

for load in ${LATENESS_LOADS:-idle busy}; do
  if [ "$load" = busy ]; then
    if [ ${#load_cores[@]} = 0 ]; then
      echo "lateness_terminal_busy: not measured (no core allowed beside the sides' ${side_cores[*]})"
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
    while [ "$(date +%S)" -gt 40 ] || [ "$(date +%S)" -lt 2 ]; do sleep 0.5; done
    target=$((($(date +%s) / 60 + 1) * 60))
    taskset -c "${side_cores[0]}" "$build/bench/lateness_floor" "$target" \
      sh -c "date +%s.%N > '$work/$load-floor$r'" &
    f=$!
    arm_ours 1 "$target" "$work/$load-fast$r" "${side_cores[1]}"
    arm_ours 0 "$target" "$work/$load-slow$r" "${side_cores[2]}"
    wait "$f" || true
    for _ in $(seq 100); do
      [ -s "$work/$load-fast$r" ] && [ -s "$work/$load-slow$r" ] && break
      sleep 0.1
    done
    # Ours end with their ptys, and the busy loops stay for the next minute.
    local_sides=("${sides[@]}")
    for p in "${local_sides[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${local_sides[@]}"; do wait "$p" 2>/dev/null || true; done
    sides=()
    fast+=("$(late_ms "$work/$load-fast$r" "$target")")
    slow+=("$(late_ms "$work/$load-slow$r" "$target")")
    floor+=("$(late_ms "$work/$load-floor$r" "$target")")
  done
  stop
  report "$load" fast "${fast[*]}" "${floor[*]}"
  report "$load" slow "${slow[*]}" "${floor[*]}"
done
exit 0
