#!/usr/bin/env bash
# What the terminal back end draws, in tmux: the ticking clock leaves an open
# drop-down list alone; at 40 columns the too-small notice is wrapped and says
# the size needed; without UTF-8 (LC_ALL=C) the frames are ASCII; a 100 MB log
# opens in its viewer at its end, saying only the last 4 MiB are shown; F5
# opens the Upcoming viewer with what "--upcoming" prints.
# Usage: terminal_screens.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"

{
  printf '[options]\nActLog=1\n[cmdlist]\n'
  for i in 1 2 3 4 5; do printf 'CmdList%d==12/25/30  09:4%d  entry number %d\n' "$i" "$i" "$i"; done
} >"$home/Tolvarek.INI"
tmux_start
past_notice

# The list open over the clock's row, held through two ticks.
tm send-keys -t tv Down
wait_for "entry number 5"
list_rows() { screen | grep -E "entry number"; }
before=$(list_rows)
[ "$(echo "$before" | wc -l)" -ge 3 ] || fail "the open list shows fewer than three entries"
# The clock's row lies under the list, so only the time tells the ticks:
# three seconds of them, the list looked at all along.
until=$(($(date +%s) + 3))
while [ "$(date +%s)" -le "$until" ]; do
  [ "$(list_rows)" = "$before" ] || fail "a tick drew over the open list"
  sleep 0.1
done
tm send-keys -t tv Escape
await "Escape did not close the list" hides "entry number"

# At 40 columns the notice is wrapped, and says the size needed and the size there is.
tm resize-window -t tv -x 40 -y 15
wait_for "too small"
wait_for "needs [0-9]+x[0-9]+, this one is 40x15\."
tm resize-window -t tv -x 100 -y 30
wait_for "Current Time / Date"

# A 100 MB log: open at its end, in a second or so, saying what is left out.
rec=$'\r\nLog Entry -- 06/15/27  12:30:00\r\nTime Elapsed, Event Called;\r\n'
python3 - "$home/TOLVAREK.LOG" "$rec" <<'PY'
import sys
rec = sys.argv[2].encode()
with open(sys.argv[1], "wb") as f:
    f.write(rec * ((100 << 20) // len(rec)))
    f.write(b"\r\nLog Entry -- 06/15/27  23:59:59\r\nThe last record\r\n")
PY
tm send-keys -t tv M-o
wait_for "Call From List"
tm send-keys -t tv M-v
wait_for "Only the last 4 MiB of 100 MiB are shown"
wait_for "The last record"
tm send-keys -t tv Escape
wait_for "Call From List"
tm send-keys -t tv Escape
wait_for "Current Time / Date"

# Without UTF-8 the frames are ASCII: no line-drawing character anywhere.
tmux_start --locale C
past_notice
screen | grep -qE '^ *\+-+ Tolvarek - 1\.0 -+\+' || fail "the frame is not drawn in ASCII"
if screen | LC_ALL=C grep -qP '[\x80-\xff]'; then fail "bytes outside ASCII on the screen"; fi

# F5: the Upcoming viewer, its lines those "--upcoming" prints; Escape closes it.
upcoming=$(TOLVAREK_HOME="$home" "$program" --upcoming)
[ -n "$upcoming" ] || fail "--upcoming printed nothing"
tm send-keys -t tv F5
wait_for "^ *Upcoming -- "
while IFS= read -r line; do
  screen | grep -qF -- "$line" || fail "the viewer lacks: $line"
done <<<"$upcoming"
tm send-keys -t tv Escape
await "Escape did not close the Upcoming viewer" hides "^ *Upcoming -- "
echo "terminal_screens: passed"
