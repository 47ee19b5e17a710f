#!/usr/bin/env bash
# The terminal back end of the built program in tmux, through a whole event:
# the start-up notice, typing, Start, the countdown and its Cancel, Add,
# Options, Close with Yes. Usage: terminal.sh PATH_TO_TOLVAREK [SCREENS_DIR]
set -euo pipefail
program=$1
screens=${2:-}
home=$(mktemp -d)
sock="tolvarek-test-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$home"; true' EXIT
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t tv >&2 || true
  exit 1
}
screen() { tm capture-pane -p -t tv; }
wait_for() {  # text on the screen, within $2 seconds
  for _ in $(seq $(( ${2:-10} * 20 ))); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "no \"$1\" on the screen"
}
keep() { [ -z "$screens" ] || screen > "$screens/$1"; }

tm -f /dev/null new-session -d -s tv -x 100 -y 30 \
  "env TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$program'; echo \$? > '$home/exit'; sleep 30"
wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
keep terminal-notice.txt
tm send-keys -t tv Enter
wait_for "Tolvarek - 1.0"
wait_for "Current Time / Date"

# Arm the current minute: the countdown opens at the next tick.
while [ "$(date +%S)" -ge 55 ]; do sleep 0.5; done
tm send-keys -t tv -l "true"
tm send-keys -t tv Tab
tm send-keys -t tv -l "$(date +%H:%M)"
keep terminal-main.txt
tm send-keys -t tv Enter
wait_for "Will be called in" 5
keep terminal-pending.txt
tm send-keys -t tv Enter  # Cancel is the default button
wait_for "Event Call Canceled by User."
tm send-keys -t tv Enter

# Add an every-day entry: Alt+E, Alt+T and Alt+A on the mnemonics.
tm send-keys -t tv M-e
tm send-keys -t tv -l "backup --all"
tm send-keys -t tv M-t
tm send-keys -t tv -l "7:30"
tm send-keys -t tv Tab
tm send-keys -t tv -l "00/00/00"
tm send-keys -t tv M-a
sleep 0.3

tm send-keys -t tv M-o
wait_for "Call From List"
keep terminal-options.txt
tm send-keys -t tv M-a
wait_for "designed to start applications on a date"
keep terminal-about.txt
tm send-keys -t tv Escape
sleep 0.2
tm send-keys -t tv Escape
sleep 0.2

tm send-keys -t tv M-c
wait_for "Save Tolvarek list?"
keep terminal-exit.txt
tm send-keys -t tv y
for _ in $(seq 100); do [ -s "$home/exit" ] && break; sleep 0.05; done
[ "$(cat "$home/exit" 2>/dev/null)" = 0 ] || fail "the program did not end with 0"
grep -qx "CmdList1=+00/00/00  07:30  backup --all" "$home/Tolvarek.INI" ||
  fail "the entry was not saved: $(cat "$home/Tolvarek.INI")"
echo "terminal: passed"
