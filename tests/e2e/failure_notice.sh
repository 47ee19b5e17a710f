#!/usr/bin/env bash
# A program that fails tells so in a desktop notification with the last
# lines of its standard error: the Qt program (offscreen) armed by --start
# for the next minute, on a session bus of its own with a notification
# service that keeps every notice it gets.
# Usage: failure_notice.sh PATH_TO_TOLVAREK PATH_TO_NOTICE_CATCHER
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
catcher=$2
home=$(socket_temp_dir)
pids=()
trap 'set +e; kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"; true' EXIT

dbus-daemon --session --nofork --nosyslog --address="unix:path=$home/bus" --print-address=3 \
  3>"$home/bus.address" 2>"$home/bus.log" &
pids+=($!)
wait_until "$E2E_DEADLINE" test -s "$home/bus.address" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$home/bus
"$catcher" "$home/notices" >"$home/catcher.out" 2>&1 &
pids+=($!)
wait_until "$E2E_DEADLINE" grep -q ready "$home/catcher.out" ||
  fail "the notification service did not start: $(cat "$home/catcher.out")"

# The next minute at least 15 seconds away, so the program is up before it.
next=$(( ($(date +%s) + 15) / 60 * 60 + 60 ))
command="sh -c 'echo first >&2; echo the last error line >&2; exit 4'"
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n[armed]\nEventCommand=%s\nEventTime=%s\nEventDate=%s\n' \
  "$command" "$(date -d "@$next" +%H:%M)" "$(date -d "@$next" +%m/%d/%y)" >"$home/Tolvarek.INI"
mkdir -m 700 "$home/runtime"
env TOLVAREK_DESKTOP=qt QT_QPA_PLATFORM=offscreen TOLVAREK_HOME="$home" \
  XDG_RUNTIME_DIR="$home/runtime" "$program" --start 2>"$home/stderr" &
pids+=($!)

shown() { grep -qxF "Program Failed - $command" "$home/notices" 2>/dev/null; }
wait_until $((next - $(date +%s) + E2E_DEADLINE)) shown ||
  fail "no notice of the failed program: $(cat "$home/notices" 2>/dev/null)"
notice=$(sed -n "/^Program Failed - /,/^--\$/p" "$home/notices")
grep -q "Exit Status : 4" <<<"$notice" || fail "the notice names no status: $notice"
grep -qxF "the last error line" <<<"$notice" || fail "the notice lacks the last error line: $notice"
echo "failure_notice: passed"
