#!/usr/bin/env bash
# CPU time spent idle, scaled to an hour, from utime+stime in clock ticks.
# qt: the real program with its main window shown and the floor (a minimal Qt
# program updating one label each second), each on an Xvfb of its own, run at
# the same time and sampled together; the run lasts at least SECONDS and until
# each side has 50 ticks (one tick under 2 % of its figure), at most 4 x SECONDS.
# terminal: the real program on the terminal back end in tmux, for SECONDS.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [qt|terminal]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-300}
backend=${3:-qt}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
home=$(mktemp -d)
sock="tolvarek-bench-$$"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
per_hour() { awk -v d="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.3f", d / hz * 3600 / s }'; }

if [ "$backend" = terminal ]; then
  tmux -L "$sock" -f /dev/null new-session -d -s tv -x 100 -y 30 \
    "env TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$build/tolvarek'"
  for _ in $(seq 100); do tmux -L "$sock" capture-pane -p -t tv | grep -q "NOT FOR USE" && break; sleep 0.05; done
  tmux -L "$sock" send-keys -t tv Enter
  sleep 1
  pid=$(pgrep -n -f "$build/tolvarek")
  before=$(cpu "$pid")
  sleep "$seconds"
  d=$(($(cpu "$pid") - before))
  echo "idle_cpu_terminal: $(per_hour "$d" "$seconds") s per hour ($d ticks of 1/$hz s in $seconds s)"
  exit 0
fi

start_xvfb
pids+=("$XVFB_PID")
TOLVAREK_HOME=$home "$build/tolvarek" 2>/dev/null &
ours=$!
pids+=("$ours")
focus '^Tolvarek 1.0$'
xdotool key Return
window '^Tolvarek - 1.0$' >/dev/null
ours_display=$DISPLAY
start_xvfb
pids+=("$XVFB_PID")
"$build/bench/idle_floor" 2>/dev/null &
floor=$!
pids+=("$floor")
window '^Idle Floor$' >/dev/null
DISPLAY=$ours_display
sleep 12  # past the caret's blinking after the last input
a0=$(cpu "$ours") b0=$(cpu "$floor") t0=$(date +%s)
while :; do
  sleep 10
  a=$(($(cpu "$ours") - a0)) b=$(($(cpu "$floor") - b0)) t=$(($(date +%s) - t0))
  [ "$t" -ge "$seconds" ] && [ "$a" -ge 50 ] && [ "$b" -ge 50 ] && break
  [ "$t" -ge $((4 * seconds)) ] && break
done
# The spread is what one tick either way on each side can do to the ratio.
awk -v a="$a" -v b="$b" -v t="$t" -v hz="$hz" -v oa="$(per_hour "$a" "$t")" -v ob="$(per_hour "$b" "$t")" 'BEGIN {
  r = b > 0 ? a / b : 0; lo = (a - 1) / (b + 1); hi = b > 1 ? (a + 1) / (b - 1) : 0
  printf "idle_cpu_qt: ours %s s per hour (%d ticks), floor %s s per hour (%d ticks), ratio %.2f (spread %.2f-%.2f), ticks of 1/%d s in %d s side by side; goal 1.1\n", oa, a, ob, b, r, lo, hi, hz, t
}'
exit 0
