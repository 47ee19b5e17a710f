#!/usr/bin/env bash
# The CPU of a catch-up over 300 days against the same start without a gap,
# and of the same walk under a running copy whose clock moves 300 days on
# (libfaketime) against that copy's own start. The Qt program on the
# offscreen platform, Recycle List over dated entries every third day, a
# weekly one and DAILY (10) every-day ones, each side a fresh start in turn on
# the same core. Usage: [DAILY=N] bench/catch_up.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_lib.sh"
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') || {
  echo "catch_up: libfaketime is not installed (scripts/install-deps)" >&2
  exit 1
}
work=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
day=86400
today=$(($(date +%s) / day * day))
# An entry every third day from 300 days back to 60 days ahead, at 12:00 UTC,
# a weekly one and DAILY every day.
entries() {
  local d
  {
    for d in $(seq -300 3 60); do date -u -d "@$((today + d * day + 43200))" '+=%m/%d/%y  %H:%M  true'; done
    echo "*Mo        07:00  true"
    for d in $(seq "${DAILY:-10}"); do printf '+00/00/00  %02d:%02d  true %d\n' "$((d % 24))" "$((d % 60))" "$d"; done
  } | LC_ALL=C sort | awk '{ printf "CmdList%d=%s\n", NR, $0 }'
}
# A settings folder $1 armed for the entry $2 days from today.
folder() {
  mkdir -m 700 "$work/$1"
  {
    printf '[options]\nClockFast=1\nRunList=1\nRecycleList=1\nActLog=1\nWarnPreEvent=0\nWarnPostEvent=0\nMaxList=65535\n'
    printf '[armed]\nEventCommand=true\nEventTime=%s\nEventDate=%s\n' \
      "$(date -u -d "@$((today + $2 * day + 43200))" +%H:%M)" "$(date -u -d "@$((today + $2 * day))" +%m/%d/%y)"
    printf '[cmdlist]\n'
    entries
  } >"$work/$1/Tolvarek.INI"
  chmod 600 "$work/$1/Tolvarek.INI"
}
folder gap -300
folder none 3
folder moved 3
export TZ=UTC TOLVAREK_DESKTOP=qt QT_QPA_PLATFORM=offscreen
armed_date() { sed -n 's/^EventDate=//p' "$1/Tolvarek.INI"; }
# The CPU in ms of one start in folder $1, once its armed event stands
# where the walk leaves it and a second more has passed.
start_cpu() {
  local home=$work/$1 before after
  cp "$home/Tolvarek.INI" "$home/start.INI"
  before=$(armed_date "$home")
  TOLVAREK_HOME=$home taskset -c "$pin_a" "$build/tolvarek" --start </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 2
  after=$(awk '{ s += $1 } END { printf "%.2f", s / 1e6 }' /proc/$pid/task/*/schedstat)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  [ "$1" = none ] || [ "$(armed_date "$home")" != "$before" ] || { echo "catch_up: no walk in $1" >&2; exit 1; }
  cp "$home/start.INI" "$home/Tolvarek.INI"
  echo "$after"
}
gap=() none=()
for _ in $(seq "$runs"); do
  gap+=("$(start_cpu gap)")
  none+=("$(start_cpu none)")
done
r=$(ratios gap none)
# shellcheck disable=SC2086
echo "catch_up_300_days_at_start, ${DAILY:-10} every-day entries: CPU $(spread "${gap[@]}") ms, without a gap $(spread "${none[@]}") ms," \
  "ratio $(spread $r), goal 1.5"

cpu_ms() { awk '{ s += $1 } END { printf "%.2f", s / 1e6 }' /proc/"$1"/task/*/schedstat; }
# One running copy in folder moved: its start's CPU and, once its clock has
# moved 300 days on, the walk's, less what the copy spends idle meanwhile.
moved_cpu() {
  local home=$work/moved clock=$work/clock start idle before walked
  cp "$home/Tolvarek.INI" "$home/start.INI"
  echo "+0" >"$clock"
  TOLVAREK_HOME=$home LD_PRELOAD=$libfaketime FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 \
    DONT_FAKE_MONOTONIC=1 taskset -c "$pin_a" "$build/tolvarek" --start </dev/null >/dev/null 2>&1 &
  pid=$!
  sleep 2
  start=$(cpu_ms "$pid")
  sleep 2
  idle=$(awk -v a="$(cpu_ms "$pid")" -v b="$start" 'BEGIN { printf "%.2f", a - b }')
  before=$(armed_date "$home")
  walked=$(cpu_ms "$pid")
  echo "+300d" >"$clock"
  sleep 2
  walked=$(awk -v a="$(cpu_ms "$pid")" -v b="$walked" -v i="$idle" 'BEGIN { printf "%.2f", a - b - i }')
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  [ "$(armed_date "$home")" != "$before" ] || { echo "catch_up: no walk in the running copy" >&2; exit 1; }
  cp "$home/start.INI" "$home/Tolvarek.INI"
  echo "$start $walked"
}
starts=() walks=()
for _ in $(seq "$runs"); do
  read -r s w < <(moved_cpu)
  starts+=("$s") walks+=("$w")
done
r=$(ratios walks starts)
# shellcheck disable=SC2086
echo "catch_up_300_days_running, ${DAILY:-10} every-day entries: walk CPU $(spread "${walks[@]}") ms, the copy's start $(spread "${starts[@]}") ms," \
  "ratio $(spread $r), goal 0.5"
exit 0
