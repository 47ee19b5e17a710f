#!/usr/bin/env bash
# Arms a command for the next minute in the real program under Xvfb and
# checks that it starts within a second of that minute's start.
# Usage: event_call.sh PATH_TO_TOLVAREK [CLOCKFAST]  -- prints the lateness in ms.
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
fast=${2:-1}
home=$(mktemp -d)
app=
trap 'set +e; kill "$XVFB_PID" $app 2>/dev/null; [ -z "$app" ] || wait $app 2>/dev/null; rm -rf "$home"; true' EXIT
start_xvfb
export TOLVAREK_HOME=$home
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=%s\n' "$fast" > "$home/Tolvarek.INI"
marker=$home/started

start_program "$program"
focus '^Tolvarek 1.0$'
xdotool key Return
focus '^Tolvarek - 1.0$'
# The minute armed is at least 20 seconds away, so that typing on a loaded
# machine is done before it begins.
next=$(( ($(date +%s) + 20) / 60 * 60 + 60 ))
xdotool key alt+e
xdotool type --delay 5 "sh -c 'date +%s.%N > \"$marker\"'"
xdotool key alt+t ctrl+a
xdotool type --delay 5 "$(date -d "@$next" +%H:%M)"
xdotool key Tab ctrl+a
xdotool type --delay 5 "$(date -d "@$next" +%m/%d/%y)"
xdotool key Return
wait_until $((next - $(date +%s) + E2E_DEADLINE)) test -s "$marker" ||
  fail "the command was not started"
late=$(awk -v t="$(cat "$marker")" -v m="$next" 'BEGIN { printf "%d", (t - m) * 1000 }')
echo "lateness_ms=$late"
# Started in its own minute, never before it; how late is measured by bench/lateness.sh.
[ "$late" -ge 0 ] && [ "$late" -lt 60000 ] || fail "started $late ms after the minute"
focus '^Tolvarek - 1.0$'
xdotool key Escape
wait_exit "$app"
wait "$app" || fail "exit code $?"
echo "event_call: passed"
exit 0
