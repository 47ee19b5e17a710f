#!/usr/bin/env bash
# The terminal back end of the built program in tmux, through a whole event:
# the start-up notice, typing, Start, the countdown and its Cancel, Add,
# Options, Close with Yes. Usage: terminal.sh PATH_TO_TOLVAREK [SCREENS_DIR]
here=$(dirname "$0")
program=$1
screens=${2:-}
. "$here/tmux_lib.sh"
keep() { [ -z "$screens" ] || screen > "$screens/$1"; }

tmux_start
wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
keep terminal-notice.txt
tm send-keys -t tv Enter
wait_for "Tolvarek - 1\.0"
wait_for "Current Time / Date"

# Arm the current minute: the countdown opens at the next tick. Not late in
# the minute, so that a slow machine arms it before it is over.
while [ "$(date +%S)" -ge 40 ]; do sleep 0.5; done
tm send-keys -t tv -l "true"
tm send-keys -t tv Tab
tm send-keys -t tv -l "$(date +%H:%M)"
keep terminal-main.txt
tm send-keys -t tv Enter
wait_for "Will be called in"
keep terminal-pending.txt
tm send-keys -t tv Enter  # Cancel is the default button
wait_for "Event Call Canceled by User\."
tm send-keys -t tv Enter
wait_gone "Event Call Canceled by User\."
# Start left the window minimized, one line at the foot; a key restores it.
shows "Current Time / Date" && fail "the main window is not minimized after Start"
tm send-keys -t tv Space
wait_for "Current Time / Date"

# Add an every-day entry: Alt+E, Alt+T and Alt+A on the mnemonics.
type_entry "backup --all" 7:30 00/00/00
wait_for "backup --all"
tm send-keys -t tv M-a
# Add empties the command field: the list has the entry.
wait_gone "backup --all"

tm send-keys -t tv M-o
wait_for "Call From List"
keep terminal-options.txt
tm send-keys -t tv M-a
wait_for "designed to start applications on a date"
keep terminal-about.txt
# One Escape at a time: two close together would read as Alt+Escape.
tm send-keys -t tv Escape
wait_gone "designed to start applications on a date"
tm send-keys -t tv Escape
wait_gone "Call From List"

tm send-keys -t tv M-c
wait_for "Save Tolvarek list\?"
keep terminal-exit.txt
tm send-keys -t tv y
code=$(tmux_exit_code)
[ "$code" = 0 ] || fail "the program ended with $code, not 0"
grep -qx "CmdList1=+00/00/00  07:30  backup --all" "$home/Tolvarek.INI" ||
  fail "the entry was not saved: $(cat "$home/Tolvarek.INI")"
echo "terminal: passed"
