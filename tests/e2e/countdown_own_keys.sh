#!/usr/bin/env bash
# With a window manager, the countdown before a call opens without taking the
# keyboard from Tolvarek's own main window either: keys typed there all through
# the countdown neither cancel the call nor reach the countdown, and Qt says
# nothing about windows that may not be activated. Once the user moves to the
# countdown (Alt with a key in the main window), a space cancels the call.
# Usage: countdown_own_keys.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test openbox
printf '[options]\nWarnPreEvent=1\nWarnPostEvent=0\nClockFast=1\nActLog=1\n' > "$home/Tolvarek.INI"
log=$home/TOLVAREK.LOG

start_program "$program"
past_notice
main=$(window '^Tolvarek - 1.0$')

# Arms the next minute with a command that writes file $1, then goes back to
# the main window (Start minimized it) and into its command box.
arm_and_return() {
  while [ "$(date +%S)" -ge 45 ]; do sleep 0.2; done
  local next=$(( ($(date +%s) / 60 + 1) * 60 ))
  fill_event "sh -c 'date +%s > \"\$TOLVAREK_HOME/$(basename "$1")\"'" "$next"
  xdotool key Return
  wait_record "$log" "Tolvarek Started, Next Event;" "$2"
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  wait_until "$E2E_DEADLINE" eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]' ||
    fail "the main window did not come back"
  xdotool key alt+e
}

# Typed in the main window until the countdown is there and for a while with it.
type_through_countdown() {
  local i pending=
  for i in $(seq 400); do
    xdotool type --delay 20 "a "
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] ||
      fail "the main window lost the keys (active window $(xdotool getactivewindow))"
    [ -n "$pending" ] && [ "$i" -ge "$pending" ] && return 0
    [ -z "$pending" ] && [ -n "$(newest_window '^Pending Event$')" ] && pending=$((i + 6))
    [ "$(records "$log" "Event Call Canceled by User.")" = 0 ] ||
      fail "typing in the main window cancelled the call"
    [ -s "$1" ] && fail "the call was made before the countdown was seen"
    sleep 0.2
  done
  fail "no countdown"
}

called=$home/called
arm_and_return "$called" 1
type_through_countdown "$called"
wait_until "$E2E_DEADLINE" test -s "$called" || true
[ -s "$called" ] || fail "the call was not made: $(tr -d '\r' < "$log")"
wait_record "$log" "Event Call Successful"
[ "$(records "$log" "Event Call Canceled by User.")" = 0 ] || fail "the typing cancelled the call"
gone '^Pending Event$' || fail "the countdown stayed"

# Now the user means it: Alt with a key in the main window moves to the countdown.
kept=$home/kept
arm_and_return "$kept" 2
type_through_countdown "$kept"
pending=$(window '^Pending Event$') || fail "no countdown"
xdotool key alt+c
wait_until "$E2E_DEADLINE" eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$pending" ]' ||
  fail "Alt+C did not move to the countdown"
xdotool key space
wait_record "$log" "Event Call Canceled by User."
window '^Event Call$' >/dev/null || fail "no cancel notice"
sleep 1
[ ! -e "$kept" ] || fail "the cancelled call was made"
if grep -q "requestActivate" "$home/stderr"; then fail "Qt warned of windows it may not activate"; fi
echo "countdown_own_keys: passed"
