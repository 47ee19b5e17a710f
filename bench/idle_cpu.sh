#!/usr/bin/env bash
# CPU time the real program spends idle on the fast clock, scaled to an hour:
# on the Qt back end under Xvfb, or on the terminal back end in tmux.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [qt|terminal]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
backend=${3:-qt}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
home=$(mktemp -d)
sock="tolvarek-bench-$$"
app=
XVFB_PID=
trap 'kill $XVFB_PID $app 2>/dev/null; tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$home"; true' EXIT
if [ "$backend" = terminal ]; then
  tmux -L "$sock" -f /dev/null new-session -d -s tv -x 100 -y 30 \
    "env TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$build/tolvarek'"
  for _ in $(seq 100); do tmux -L "$sock" capture-pane -p -t tv | grep -q "NOT FOR USE" && break; sleep 0.05; done
  tmux -L "$sock" send-keys -t tv Enter
  sleep 1
  pid=$(pgrep -n -f "$build/tolvarek")
else
  start_xvfb
  TOLVAREK_HOME=$home "$build/tolvarek" 2>/dev/null &
  app=$!
  pid=$app
  focus '^Tolvarek 1.0$'
  xdotool key Return
  window '^Tolvarek - 1.0$' >/dev/null
  sleep 12  # past the caret's blinking after the last input
fi
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu)
sleep "$seconds"
after=$(cpu)
hz=$(getconf CLK_TCK)
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" -v b="$backend" \
  'BEGIN { printf "idle_cpu_seconds_per_hour_%s=%.3f (%d ticks of 1/%d s in %d s)\n", b, d / hz * 3600 / s, d, hz, s }'
