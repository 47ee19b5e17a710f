#!/usr/bin/env bash
# The terminal back end at 80x24 in tmux: Options draws each frame whole (the
# check boxes inside the Misc frame, on rows one after another with as many
# blank rows above them as below), the log viewer's line for a missing log is
# not cut by [Close], the window stands in the middle of a terminal that
# grew, and the countdown opened over the minimized line (a fake clock,
# libfaketime, shortly before the armed minute) leaves that line as it is.
# Usage: terminal_frames.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') ||
  fail "libfaketime is not installed (scripts/install-deps)"

# Prints "ok" when the Misc frame on the screen is whole: its left and right
# edges on every row between its corners, each check box inside them, the
# check boxes on consecutive rows, the blank rows above them as many as below.
misc_frame() {
  screen | python3 -c '
import sys
rows = sys.stdin.read().split("\n")
top = next(i for i, r in enumerate(rows) if "┌ Misc" in r)
left = rows[top].index("┌ Misc")
right = rows[top].index("┐", left)
bottom = next(i for i in range(top + 1, len(rows)) if rows[i][left:left + 1] == "└")
inner = rows[top + 1:bottom]
edges = all(r[left] == "│" and r[right] == "│" for r in inner)
boxes = [i for i, r in enumerate(inner) if "[x]" in r or "[ ]" in r]
inside = all(r.index("[") > left for r in inner if "[" in r)
runs = boxes == list(range(boxes[0], boxes[0] + len(boxes))) if boxes else False
even = boxes and boxes[0] == len(inner) - 1 - boxes[-1]
print("ok" if edges and inside and runs and even and len(boxes) == 5 else "broken")
'
}

# The status line's rows from the first that holds its text, without [Close]
# and without blanks (a wrapped line is broken at them).
status_line() {
  screen | python3 -c '
import sys
rows = sys.stdin.read().split("\n")
first = next(i for i, r in enumerate(rows) if "The log does not exist yet" in r)
text = "".join(r.replace("[Close]", "") for r in rows[first:] if r.strip())
print("".join(text.split()))
'
}
# Whether the main window stands in the middle of a screen of $1 by $2: as
# many columns left of its frame as right, rows above as below (one apart at most).
centred() {
  screen | python3 -c '
import sys
cols, lines = int(sys.argv[1]), int(sys.argv[2])
rows = sys.stdin.read().split("\n")[:lines]
top = next(i for i, r in enumerate(rows) if "Tolvarek - 1.0" in r)
left = rows[top].index("┌")
right = rows[top].rindex("┐")
bottom = next(i for i in range(top + 1, len(rows)) if rows[i][left:left + 1] == "└")
ok = abs(left - (cols - 1 - right)) <= 1 and abs(top - (lines - 1 - bottom)) <= 1
sys.exit(0 if ok else 1)
' "$1" "$2"
}

now=$(date +%s)
minute=$(((now / 60 + 2) * 60))
printf '[options]\nWarnPreEvent=1\nWarnPostEvent=0\nClockFast=1\n[armed]\nEventCommand=true\nEventTime=%s\nEventDate=%s\n' \
  "$(date -d "@$minute" +%H:%M)" "$(date -d "@$minute" +%m/%d/%y)" >"$home/Tolvarek.INI"
# The clock 60 seconds before the armed minute: room for a loaded machine.
tmux_start --env "LD_PRELOAD=$libfaketime" --env "FAKETIME=+$((minute - 60 - now))" \
  --env DONT_FAKE_MONOTONIC=1 --start
tm resize-window -t tv -x 80 -y 24
line="^[0-9]{2}:[0-9]{2}:[0-9]{2}  Next: true at"
foot() { screen | tail -1 | grep -qE -- "$line"; }
wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
tm send-keys -t tv Enter
await "no minimized line" foot
# A key restores the window; Options over it.
tm send-keys -t tv -l x
wait_for "Current Time / Date"
tm send-keys -t tv M-o
wait_for "┌ Misc"
wait_for "Iconize Event"
[ "$(misc_frame)" = ok ] || fail "the Misc frame is not whole"
# The log viewer's line for a log not there yet names the whole path, on as
# many rows as it needs beside [Close], whatever the length of TMPDIR.
tm send-keys -t tv M-v
wait_for "The log does not exist yet"
[ "$(status_line)" = "$(echo "The log does not exist yet: $home/TOLVAREK.LOG" | tr -d ' ')" ] ||
  fail "the log's line is cut"
tm send-keys -t tv Escape
wait_gone "The log does not exist yet"
tm send-keys -t tv Escape
wait_gone "┌ Misc"
# Grown, the terminal has the window in its middle again.
tm resize-window -t tv -x 200 -y 50
await "the window is not in the middle of 200x50" centred 200 50
tm resize-window -t tv -x 80 -y 24
await "the window is not in the middle of 80x24" centred 80 24
# Start minimizes again to the line; the countdown opens over it.
type_entry true "$(date -d "@$minute" +%H:%M)" "$(date -d "@$minute" +%m/%d/%y)"
tm send-keys -t tv M-s
await "no minimized line" foot
wait_for "Will be called in"
foot || fail "the countdown overwrote the minimized line"
screen | head -n -1 | grep -q "└─" || fail "the countdown's frame is not whole"
echo "terminal_frames: passed"
