#!/usr/bin/env bash
# "tolvarek --start" in the real program under openbox: with nothing to arm,
# "Nothing Armed" stands over the main window once the notice is closed; with
# an event kept from the last run, the window ends minimized; a second
# "tolvarek --start" makes the running copy arm again and exits with 0.
# Usage: launch_start.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test openbox
options='[options]\nWarnPreEvent=0\nWarnPostEvent=0\nActLog=1\n'

# x y width height of window $1, frame left out.
geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# Nothing to arm: the box comes after the notice, centred over the main window.
printf "$options" > "$home/Tolvarek.INI"
start_program "$program" --start
focus '^Tolvarek 1.0$'
xdotool key Return
box=$(window '^Nothing Armed$') || fail "no Nothing Armed box"
main=$(window '^Tolvarek - 1.0$') || fail "no main window"
read -r bx by bw bh <<<"$(geometry "$box")"
read -r mx my mw mh <<<"$(geometry "$main")"
cx=$((bx + bw / 2)) cy=$((by + bh / 2))
[ "$cx" -ge "$mx" ] && [ "$cx" -le $((mx + mw)) ] && [ "$cy" -ge "$my" ] && [ "$cy" -le $((my + mh)) ] ||
  fail "Nothing Armed at $bx,$by ${bw}x$bh is not over the main window at $mx,$my ${mw}x$mh"
wait_record "$home/TOLVAREK.LOG" "Tolvarek Started, Next Event;"
focus '^Nothing Armed$'
xdotool key Return
gone '^Nothing Armed$' || fail "the box did not close"
focus '^Tolvarek - 1.0$'
xdotool key Escape
wait_exit_zero

# An event kept from the last run: armed while the notice is up, minimized after it.
printf "$options[armed]\nEventCommand=true\nEventTime=23:59\nEventDate=12/31/30\n" > "$home/Tolvarek.INI"
: > "$home/TOLVAREK.LOG"
start_program "$program" --start
focus '^Tolvarek 1.0$'
xdotool key Return
gone '^Tolvarek 1.0$' || fail "the notice did not close"
main=$(xdotool search --name '^Tolvarek - 1.0$' | tail -1)
wait_until "$E2E_DEADLINE" iconic "$main" || fail "the main window was not minimized after arming"
wait_record "$home/TOLVAREK.LOG" "Next Event Loaded;"

# A second --start: the running copy arms again (and logs it), the second start ends with 0.
xdotool windowactivate "$main" 2>/dev/null || true
wait_until "$E2E_DEADLINE" eval '! iconic "$main"' || fail "the main window did not come back"
"$program" --start 2>>"$home/stderr" || fail "the second --start ended with $?"
wait_record "$home/TOLVAREK.LOG" "Tolvarek Started, Next Event;" 2
wait_record "$home/TOLVAREK.LOG" "Next Event Loaded;" 2
wait_until "$E2E_DEADLINE" iconic "$main" || fail "the running copy did not minimize after arming"
ended "$app" && fail "the running copy ended"
kill -TERM "$app"
wait_exit "$app"
app=
echo "launch_start: passed"
exit 0
