#!/usr/bin/env bash
# CPU time the real program spends idle on the fast clock, scaled to an hour.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
home=$(mktemp -d)
app=
trap 'kill "$XVFB_PID" $app 2>/dev/null; rm -rf "$home"; true' EXIT
start_xvfb
export TOLVAREK_HOME=$home
"$build/tolvarek" 2>/dev/null &
app=$!
focus '^Tolvarek 1.0$'
xdotool key Return
window '^Tolvarek - 1.0$' >/dev/null
cpu() { awk '{ print $14 + $15 }' "/proc/$app/stat"; }
sleep 12  # past the caret's blinking after the last input
before=$(cpu)
sleep "$seconds"
after=$(cpu)
hz=$(getconf CLK_TCK)
awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle_cpu_seconds_per_hour=%.3f (%d ticks of 1/%d s in %d s)\n", d / hz * 3600 / s, d, hz, s }'
