#!/usr/bin/env bash
# With a window manager, the countdown before a call opens without taking the
# keyboard: keys typed in another program's window through the whole countdown
# stay there, and the call is made; the advisory after it leaves them there too.
# Usage: countdown_keys.sh PATH_TO_TOLVAREK PATH_TO_TYPING_TARGET
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
target=$2
begin_test openbox
printf '[options]\nWarnPreEvent=1\nWarnPostEvent=1\nClockFast=1\nActLog=1\n' > "$home/Tolvarek.INI"
marker=$home/started
typed=$home/typed

start_program "$program"
past_notice
# Arm the next minute, with time left to type it all before the minute ends.
while [ "$(date +%S)" -ge 50 ]; do sleep 0.2; done
next=$(( ($(date +%s) / 60 + 1) * 60 ))
fill_event "sh -c 'date +%s > \"\$TOLVAREK_HOME/started\"'" "$next"
xdotool key Return

# The user goes on in another program.
"$target" "$typed" &
background+=("$!")
tid=$(window '^Typing Target$' 20) || fail "no typing target"
xdotool windowactivate --sync "$tid" 2>/dev/null || xdotool windowfocus --sync "$tid"
wait_until "$E2E_DEADLINE" eval '[ "$(xdotool getactivewindow 2>/dev/null)" = "$tid" ]' ||
  fail "the typing target did not get the keys"

window '^Pending Event$' 90 >/dev/null || fail "no countdown"
# Typing all through the countdown: spaces and Enter would cancel it if it had the keys.
sent=""
for i in $(seq 12); do
  [ -s "$marker" ] && break
  xdotool type --delay 20 "a "
  sent="${sent}a "
  active=$(xdotool getactivewindow 2>/dev/null || true)
  focused=$(xdotool getwindowfocus 2>/dev/null || true)
  [ "$focused" = "$tid" ] || fail "the countdown took the keyboard focus"
  [ "$active" = "$tid" ] || fail "the countdown took the keys (active window $active)"
  sleep 0.5
done
wait_until "$E2E_DEADLINE" test -s "$marker" || true
[ -s "$marker" ] || fail "the call was not made: the countdown was cancelled"
wait_until "$E2E_DEADLINE" eval '[ "$(cat "$typed" 2>/dev/null)" = "$sent" ]' || true
[ "$(cat "$typed" 2>/dev/null)" = "$sent" ] || fail "typed '$sent', the other window has '$(cat "$typed" 2>/dev/null)'"
grep -q "Event Call Successful" "$home/TOLVAREK.LOG" || fail "no successful call logged"

# The advisory after the call does not take the keys either.
adv=$(window '^Post Event Advisory$' 20) || fail "no advisory"
sleep 0.5  # a moment in which it could take them
[ "$(xdotool getactivewindow)" = "$tid" ] || fail "the advisory took the keys"
# Focused on purpose, it takes Enter.
focus '^Post Event Advisory$'
xdotool key Return
gone '^Post Event Advisory$' || fail "the advisory did not take Enter"
if grep -q "requestActivate" "$home/stderr"; then fail "Qt warned of windows it may not activate"; fi
echo "countdown_keys: passed"
