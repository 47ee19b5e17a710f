#!/usr/bin/env bash
# How many milliseconds after its minute's start the real program starts an
# armed command, three times on each clock. Usage: bench/lateness.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
for clock in 1 0; do
  values=()
  for _ in $(seq "$runs"); do
    values+=("$("$here/../tests/e2e/event_call.sh" "$build/tolvarek" "$clock" | sed -n 's/^lateness_ms=//p')")
  done
  name=$([ "$clock" = 1 ] && echo fast || echo slow)
  echo "lateness_ms_$name: median $(printf '%s\n' "${values[@]}" | median) (runs: ${values[*]})"
done
