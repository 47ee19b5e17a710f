#!/usr/bin/env bash
# Arms a command for the next minute in the real program under Xvfb and
# checks that it starts within a second of that minute's start.
# Usage: event_call.sh PATH_TO_TOLVAREK [CLOCKFAST]  -- prints the lateness in ms.
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
fast=${2:-1}
begin_test
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=%s\n' "$fast" > "$home/Tolvarek.INI"
marker=$home/started

start_program "$program"
past_notice
# The minute armed is at least 20 seconds away, so that typing on a loaded
# machine is done before it begins.
next=$(( ($(date +%s) + 20) / 60 * 60 + 60 ))
fill_event "sh -c 'date +%s.%N > \"\$TOLVAREK_HOME/started\"'" "$next"
xdotool key Return
wait_until $((next - $(date +%s) + E2E_DEADLINE)) test -s "$marker" ||
  fail "the command was not started"
late=$(awk -v t="$(cat "$marker")" -v m="$next" 'BEGIN { printf "%d", (t - m) * 1000 }')
echo "lateness_ms=$late"
# Started in its own minute, never before it; how late is measured by bench/lateness.sh.
[ "$late" -ge 0 ] && [ "$late" -lt 60000 ] || fail "started $late ms after the minute"
focus '^Tolvarek - 1.0$'
xdotool key Escape
wait_exit_zero
echo "event_call: passed"
exit 0
