#!/usr/bin/env bash
# The terminal back end redraws by itself: the clock and the countdown move
# with no key pressed, a countdown and its box open over Help and are
# answered there once Alt+Tab moved to them, the log opens in a viewer of its
# own, a terminal too small says so and the dialog comes back when it grows,
# and a terminal that goes away (SIGHUP ignored) ends the program instead of
# leaving it running.
# Usage: terminal_redraw.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"

moved() { [ "$(clock)" != "$1" ]; }
wait_moved() { await "the clock stood still at $1" moved "$1"; }
clock() { screen | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }

tmux_start --ignore-hup
past_notice

# The clock moves on with no key pressed.
first=$(clock)
[ -n "$first" ] || fail "no clock on the screen"
wait_moved "$first"
wait_moved "$(clock)"

# Arm the next minute, 10 to 20 seconds away; Start minimizes the window and
# a key restores it; then open Help: the countdown opens over Help and counts down.
until [ "$(date +%-S)" -ge 40 ] && [ "$(date +%-S)" -lt 50 ]; do sleep 0.5; done
tm send-keys -t tv -l "true"
tm send-keys -t tv Tab
tm send-keys -t tv -l "$(date -d '+1 minute' +%H:%M)"
tm send-keys -t tv Enter
wait_for "Next: true at"
tm send-keys -t tv Space
wait_for "Current Time / Date"
tm send-keys -t tv M-h
wait_for "Tolvarek Help"
wait_for "Will be called in +10 +seconds"
screen | grep -q "Tolvarek Help" || fail "the countdown does not stand over Help"
# Help keeps the keys; Alt+Tab moves to the countdown.
wait_for "Alt\+Tab: answer here"
tm send-keys -t tv M-Tab
wait_gone "Alt\+Tab: answer here"
# It counts down: a slow machine may show a number for a short while only.
wait_for "Will be called in +[1-9] +seconds"
wait_for "Will be called in +[1-8] +seconds"
# Cancel, the countdown's default button.
tm send-keys -t tv Enter
wait_for "Event Call Canceled by User."
tm send-keys -t tv Enter
wait_for "Tolvarek Help -- "
screen | grep -q "Will be called in" && fail "the countdown is still drawn"
tm send-keys -t tv Escape
wait_for "Current Time / Date"

# The log in a viewer of our own, while the timers run.
tm send-keys -t tv M-o
wait_for "Call From List"
tm send-keys -t tv M-v
wait_for "TOLVAREK.LOG -- "
tm send-keys -t tv Escape
wait_for "Call From List"
tm send-keys -t tv Escape
wait_for "Current Time / Date"

# Too small, then grown again.
tm resize-window -t tv -x 40 -y 15
wait_for "too small"
tm resize-window -t tv -x 100 -y 30
wait_for "Current Time / Date"
screen | grep -q "too small" && fail "the notice stayed after the terminal grew"

# The terminal goes away; with SIGHUP ignored the program still ends, in order.
pid=$tmux_pid
tm kill-server
end=$((SECONDS + deadline))
while running "$pid" && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
running "$pid" && { kill "$pid"; fail "the program ran on after its terminal went away"; }
grep -q "^\[options\]" "$home/Tolvarek.INI" || fail "the options were not written at the end"
echo "terminal_redraw: passed"
