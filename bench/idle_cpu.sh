#!/usr/bin/env bash
# CPU time spent idle, scaled to an hour: the real program and its floor run
# side by side in REPS repetitions of SECONDS each, every repetition a fresh
# start of both, each side pinned to a core of its own (the cores and the
# order of starts swapped from one repetition to the next), so the figure is
# the spread over repetitions, not one run's luck. CPU time is the
# scheduler's count in nanoseconds over every thread.
# qt: ours with its main window shown, against a minimal Qt program updating
# one label each second (bench/idle_floor), each on an Xvfb of its own.
# terminal: ours on the terminal back end with its main window shown, against
# a minimal ncurses clock (bench/tui_floor), each in a pty of its own.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [qt|terminal] [REPS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
backend=${3:-qt}
reps=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
. "$here/bench_lib.sh"
work=$(mktemp -d)
pids=()
stop_all() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT
per_hour() { awk -v d="$1" -v s="$2" 'BEGIN { printf "%.3f", d / 1e9 * 3600 / s }'; }

# Under load the X server now and then refuses a client, which then aborts:
# such a start is made again, up to three times. Runs "$1" "$2" (the core)
# until a window named $3 shows; sets started to the pid.
again() {
  local try
  for try in 1 2 3; do
    # A server that went (another run's took its number) is started anew.
    if [ "$backend" = qt ] && ended "$XVFB_PID"; then
      start_xvfb
      pids+=("$XVFB_PID")
      taskset -cp "$2" "$XVFB_PID" >/dev/null
    fi
    "$1" "$2"
    pids+=("$started")
    wait_until "$E2E_DEADLINE" shown_or_gone "$3" && ! ended "$started" && return 0
    echo "idle_cpu: start $try on $DISPLAY did not show $3; again" >&2
  done
  fail "no window $3"
}
shown_or_gone() { ended "$started" || [ -n "$(newest_window "$1")" ]; }
start_ours_qt() {
  TOLVAREK_HOME=$home taskset -c "$1" "$build/tolvarek" 2>/dev/null &
  started=$!
}
start_floor_qt() {
  taskset -c "$1" "$build/bench/idle_floor" 2>/dev/null &
  started=$!
}

# Starts ours on core $1; sets ours to its pid.
start_ours() {
  local home=$work/home$rep
  mkdir -p "$home"
  if [ "$backend" = terminal ]; then
    TERM=xterm-256color TOLVAREK_DESKTOP=terminal TOLVAREK_HOME=$home LC_ALL=C.UTF-8 \
      taskset -c "$1" "$build/bench/first_screen" pty "NOT FOR USE" '\r' "$build/tolvarek" \
      >"$work/ours$rep" 2>/dev/null &
    pids+=($!)
    ours=$(first_line "$work/ours$rep" | cut -d' ' -f2)
    return
  fi
  start_xvfb
  pids+=("$XVFB_PID")
  taskset -cp "$1" "$XVFB_PID" >/dev/null
  again start_ours_qt "$1" '^Tolvarek 1.0$'
  ours=$started
  focus '^Tolvarek 1.0$'
  xdotool key Return
  window '^Tolvarek - 1.0$' >/dev/null
}

# Starts the floor on core $1; sets floor to its pid.
start_floor() {
  if [ "$backend" = terminal ]; then
    TERM=xterm-256color taskset -c "$1" "$build/bench/first_screen" pty "Floor Clock" "" \
      "$build/bench/tui_floor" >"$work/floor$rep" 2>/dev/null &
    pids+=($!)
    floor=$(first_line "$work/floor$rep" | cut -d' ' -f2)
    return
  fi
  start_xvfb
  pids+=("$XVFB_PID")
  taskset -cp "$1" "$XVFB_PID" >/dev/null
  again start_floor_qt "$1" '^Idle Floor$'
  floor=$started
}

ours_h=() floor_h=()
for rep in $(seq "$reps"); do
  if [ $((rep % 2)) = 1 ]; then
    start_ours "$pin_a"
    start_floor "$pin_b"
  else
    start_floor "$pin_a"
    start_ours "$pin_b"
  fi
  # Past the caret's blinking after the last input, and the start's own work.
  sleep 12
  a0=$(cpu_ns "$ours") b0=$(cpu_ns "$floor") t0=$(date +%s%N)
  sleep "$seconds"
  a=$(($(cpu_ns "$ours") - a0)) b=$(($(cpu_ns "$floor") - b0))
  t=$(awk -v n="$(($(date +%s%N) - t0))" 'BEGIN { print n / 1e9 }')
  ours_h+=("$(per_hour "$a" "$t")") floor_h+=("$(per_hour "$b" "$t")")
  stop_all
done
r=$(ratios ours_h floor_h)
# shellcheck disable=SC2046
echo "idle_cpu_$backend: ours $(spread "${ours_h[@]}") s per hour, floor $(spread "${floor_h[@]}") s per hour," \
  "ratio $(spread $r); $reps repetitions of $seconds s side by side on cores $pin_a and $pin_b; goal $([ "$backend" = terminal ] && echo 1.2 || echo 1.1)"
