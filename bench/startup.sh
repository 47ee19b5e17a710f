#!/usr/bin/env bash
# Start-up to the start-up notice on screen, and resident memory while idle,
# for the built program under Xvfb. Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
home=$(mktemp -d)
app=
trap 'kill "$XVFB_PID" $app 2>/dev/null; rm -rf "$home"; true' EXIT
start_xvfb
export TOLVAREK_HOME=$home
times=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$build/tolvarek" 2>/dev/null &
  app=$!
  until xdotool search --onlyvisible --name '^Tolvarek 1.0$' >/dev/null 2>&1; do sleep 0.005; done
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000000 )))
  focus '^Tolvarek 1.0$'
  xdotool key Return
  window '^Tolvarek - 1.0$' >/dev/null
  sleep 3
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$app/status")
  kill "$app"; wait "$app" 2>/dev/null || true; app=
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(sed -n "$(( (runs + 1) / 2 ))p" <<<"$sorted")
echo "startup_to_notice_ms_median=$median (runs: ${times[*]})"
echo "idle_rss_kib=$rss"
