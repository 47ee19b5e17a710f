#!/usr/bin/env bash
# The terminal back end's minimized main window, in tmux: after --start (the
# start-up notice stands over it) and after Start, the screen holds one line
# at its foot, the clock ticking and the armed event named; any key restores
# the window. Usage: terminal_minimized.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"

# The screen is the one line $1 (a pattern) at its foot and nothing else.
only_line() {
  local s
  s=$(screen)
  [ "$(grep -c . <<<"$s")" = 1 ] && tail -1 <<<"$s" | grep -qE -- "^$1 *\$"
}
wait_only_line() { await "the screen is not the one line \"$1\"" only_line "$1"; }
clock() { screen | tail -1 | grep -oE '^[0-9]{2}:[0-9]{2}:[0-9]{2}' || true; }

tomorrow=$(date -d tomorrow +%m/%d/%y)
printf '[options]\nClockFast=0\n[armed]\nEventCommand=true\nEventTime=12:00\nEventDate=%s\n' \
  "$tomorrow" >"$home/Tolvarek.INI"
tmux_start --start
line="[0-9]{2}:[0-9]{2}:[0-9]{2}  Next: true at 12:00 ${tomorrow//\//\\/}"
# --start arms and minimizes at once; the notice stands over the line.
wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
wait_for "$line"
shows "Current Time / Date" && fail "the main window is drawn under the notice"
tm send-keys -t tv Enter
wait_only_line "$line"
# The clock ticks each second, though the slow clock ticks the window every ten.
first=$(clock)
moved() { [ "$(clock)" != "$first" ]; }
await "the clock stands at $first" moved
only_line "$line" || fail "the line changed into more"
# A key restores the window and does nothing else: the event stays armed.
tm send-keys -t tv -l "x"
wait_for "Current Time / Date"
shows "Next: true" && fail "the minimized line stayed"
shows "x____" && fail "the restoring key was typed"
# Start minimizes again, naming what it armed.
type_entry "backup --all" 23:59 "$tomorrow"
tm send-keys -t tv M-s
wait_only_line "[0-9]{2}:[0-9]{2}:[0-9]{2}  Next: backup --all at 23:59 ${tomorrow//\//\\/}"
tm send-keys -t tv Escape
wait_for "Current Time / Date"
echo "terminal_minimized: passed"
