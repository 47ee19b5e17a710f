#!/usr/bin/env bash
# The terminal back end redraws by itself: the clock and the countdown move
# with no key pressed, a countdown and its box open over Help and are
# answered there, the log opens in a viewer of its own, a terminal too small
# says so and the dialog comes back when it grows, and a terminal that goes
# away (SIGHUP ignored) ends the program instead of leaving it running.
# Usage: terminal_redraw.sh PATH_TO_TOLVAREK
set -euo pipefail
program=$1
home=$(mktemp -d)
sock="tolvarek-redraw-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'set +e; tm kill-server 2>/dev/null || true; rm -rf "$home"' EXIT
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t tv >&2 || true
  exit 1
}
screen() { tm capture-pane -p -t tv; }
# Generous deadlines: on a loaded machine everything is only slower.
deadline=${E2E_DEADLINE:-60}
wait_for() {  # an extended regular expression on the screen
  local end=$((SECONDS + deadline))
  until screen | grep -qE -- "$1"; do
    [ "$SECONDS" -lt "$end" ] || fail "no /$1/ on the screen"
    sleep 0.05
  done
}
moved() { [ "$(clock)" != "$1" ]; }
wait_moved() {  # the clock shows another time than $1
  local end=$((SECONDS + deadline))
  until moved "$1"; do
    [ "$SECONDS" -lt "$end" ] || fail "the clock stood still at $1"
    sleep 0.05
  done
}
clock() { screen | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }

tm -f /dev/null new-session -d -s tv -x 100 -y 30 \
  "trap '' HUP; echo \$\$ > '$home/pid'; exec env TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$program'"
tm set-option -t tv window-size manual
wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS"
tm send-keys -t tv Enter
wait_for "Current Time / Date"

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
# It counts down: a slow machine may show a number for a short while only.
wait_for "Will be called in +[1-9] +seconds"
wait_for "Will be called in +[1-8] +seconds"
tm send-keys -t tv Enter  # Cancel, the countdown's default button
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
pid=$(cat "$home/pid")
tm kill-server
end=$((SECONDS + deadline))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the program ran on after its terminal went away"; }
grep -q "^\[options\]" "$home/Tolvarek.INI" || fail "the options were not written at the end"
echo "terminal_redraw: passed"
