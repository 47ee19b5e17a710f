#!/usr/bin/env bash
# `tolvarek --upcoming` over a list of 65 535 entries against a minimal
# key=value reader of the same file (bench/kv_floor), each run as a process,
# in turn on the same core: the wall time of each run.
# Usage: bench/upcoming.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-11}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/home"
# In the order the program saves them, as first_window.sh writes them.
awk -v n=65535 'BEGIN {
  for (i = 1; i <= n; i++)
    printf "=%02d/%02d/27  %02d:%02d  /usr/bin/program-%d --option value\n", i % 12 + 1, i % 28 + 1, i % 24, i % 60, i
}' | LC_ALL=C sort | awk -v n=65535 'BEGIN { printf "[options]\nClockFast=1\nRunList=1\nMaxList=%d\n\n[cmdlist]\n", n }
  { printf "CmdList%d=%s\n", NR, $0 }' >"$work/home/Tolvarek.INI"
chmod 600 "$work/home/Tolvarek.INI"
# Milliseconds of one run of "$@", its output dropped.
took() {
  local t0 t1
  t0=$(date +%s%N)
  taskset -c "$pin_a" "$@" >/dev/null || { echo "upcoming: $* failed" >&2; exit 1; }
  t1=$(date +%s%N)
  awk -v d=$((t1 - t0)) 'BEGIN { printf "%.2f\n", d / 1e6 }'
}
export TOLVAREK_HOME=$work/home
# The first of each warms the page cache.
took "$build/tolvarek" --upcoming >/dev/null
took "$build/bench/kv_floor" "$work/home/Tolvarek.INI" >/dev/null
ours=() floor=()
for _ in $(seq "$runs"); do
  ours+=("$(took "$build/tolvarek" --upcoming)")
  floor+=("$(took "$build/bench/kv_floor" "$work/home/Tolvarek.INI")")
done
r=$(ratios ours floor)
# shellcheck disable=SC2086
echo "upcoming_65535_vs_key_value_reader: ours $(spread "${ours[@]}") ms, floor $(spread "${floor[@]}") ms," \
  "ratio $(spread $r), goal 1.2"
exit 0
