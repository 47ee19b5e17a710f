#!/usr/bin/env bash
# Start-up to the first screen, and resident memory once idle, of the real
# program and of its floor, taken in turn: on X (under one Xvfb) against a
# minimal Qt program showing one label (bench/idle_floor), and in a terminal
# (a pty) against a minimal ncurses clock (bench/tui_floor). One watcher
# (bench/first_screen) starts each program and sees its first window mapped
# or its first screen's text arrive. Memory is VmRSS three seconds after ours
# shows its main window.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [qt|terminal]...
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
shift $(($# > 2 ? 2 : $#))
backends=(qt terminal)
[ $# -eq 0 ] || backends=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/xvfb_lib.sh"
. "$here/bench_lib.sh"
home=$(mktemp -d)
app=
XVFB_PID=
trap 'kill $app $XVFB_PID 2>/dev/null || true; rm -rf "$home"' EXIT
export TOLVAREK_HOME=$home
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
# Ends the process $1 (not ours to wait for: the watcher started it).
end() {
  kill "$1" 2>/dev/null || true
  wait_until 10 ended "$1" || kill -9 "$1" 2>/dev/null || true
}

# One turn: starts "$@" under the watcher; sets ms and pid.
watch() {
  "$build/bench/first_screen" "$@" >"$home/out" 2>>"$home/stderr" || fail "no first screen: $*"
  read -r ms pid <"$home/out"
}
watch_pty() {
  TERM=xterm-256color "$build/bench/first_screen" pty "$@" >"$home/out" 2>>"$home/stderr" &
  app=$!
  first_line "$home/out" >/dev/null || fail "no first screen: $*"
  read -r ms pid <"$home/out"
}

report() {
  local r
  r=$(ratios "$2" "$3")
  # shellcheck disable=SC2086
  echo "$1: ours $(spread "${ours[@]}"), floor $(spread "${floor[@]}"), ratio $(spread $r)"
}

for backend in "${backends[@]}"; do
  ours_ms=() floor_ms=() ours_kib=() floor_kib=()
  [ "$backend" = qt ] && [ -z "$XVFB_PID" ] && start_xvfb
  for _ in $(seq "$runs"); do
    if [ "$backend" = qt ]; then
      watch x '^Tolvarek 1.0$' "$build/tolvarek"
      ours_ms+=("$ms")
      focus '^Tolvarek 1.0$'
      xdotool key Return
      window '^Tolvarek - 1.0$' >/dev/null
      sleep 3
      ours_kib+=("$(rss "$pid")")
      end "$pid"
      watch x '^Idle Floor$' "$build/bench/idle_floor"
      floor_ms+=("$ms")
      sleep 3
      floor_kib+=("$(rss "$pid")")
      end "$pid"
    else
      TOLVAREK_DESKTOP=terminal LC_ALL=C.UTF-8 watch_pty "NOT FOR USE" '\r' "$build/tolvarek"
      ours_ms+=("$ms")
      sleep 3
      ours_kib+=("$(rss "$pid")")
      end "$app"
      watch_pty "Floor Clock" "" "$build/bench/tui_floor"
      floor_ms+=("$ms")
      sleep 3
      floor_kib+=("$(rss "$pid")")
      end "$app"
    fi
  done
  ours=("${ours_ms[@]}") floor=("${floor_ms[@]}")
  if [ "$backend" = qt ]; then
    report "startup_to_first_window ms" ours_ms floor_ms
  else
    report "startup_to_first_screen_terminal ms, goal 2" ours_ms floor_ms
  fi
  ours=("${ours_kib[@]}") floor=("${floor_kib[@]}")
  if [ "$backend" = qt ]; then
    report "resident_memory_idle KiB" ours_kib floor_kib
  else
    report "resident_memory_idle_terminal KiB, goal 2.5" ours_kib floor_kib
  fi
done
exit 0
