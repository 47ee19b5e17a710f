#!/usr/bin/env bash
# CPU time the terminal back end spends idle on the fast clock, scaled to an hour.
# Usage: bench/terminal_idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
home=$(mktemp -d)
sock="tolvarek-bench-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$home"; true' EXIT
tmux -L "$sock" -f /dev/null new-session -d -s tv -x 100 -y 30 \
  "env TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$build/tolvarek'"
for _ in $(seq 100); do tmux -L "$sock" capture-pane -p -t tv | grep -q "NOT FOR USE" && break; sleep 0.05; done
tmux -L "$sock" send-keys -t tv Enter
sleep 1
pid=$(pgrep -n -f "$build/tolvarek")
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu)
sleep "$seconds"
after=$(cpu)
hz=$(getconf CLK_TCK)
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "terminal_idle_cpu_seconds_per_hour=%.3f (%d ticks of 1/%d s in %d s)\n", d / hz * 3600 / s, d, hz, s }'
