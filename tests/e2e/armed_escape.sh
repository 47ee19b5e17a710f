#!/usr/bin/env bash
# With an event armed, Escape and the close box (Alt+F4 through openbox) in the
# main window ask first; Escape or No at the question keeps Tolvarek running.
# A question left open across the armed minute does not keep the event from
# being called at its minute. Once nothing is armed, Escape ends Tolvarek at once.
# Usage: armed_escape.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
home=$(mktemp -d)
app=
wm=
trap 'set +e; kill $app $wm "$XVFB_PID" 2>/dev/null; [ -z "$app" ] || wait $app 2>/dev/null; rm -rf "$home"; true' EXIT
command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps)"
start_xvfb
openbox >/dev/null 2>&1 &
wm=$!
wait_until "$E2E_DEADLINE" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start"
export TOLVAREK_HOME=$home
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=1\nActLog=1\n' > "$home/Tolvarek.INI"
marker=$home/started

start_program "$program"
focus '^Tolvarek 1.0$'
xdotool key Return
focus '^Tolvarek - 1.0$'
# At least 40 seconds away: the questions before it are asked and answered first.
next=$(( ($(date +%s) + 40) / 60 * 60 + 60 ))
xdotool key alt+e
xdotool type --delay 5 "sh -c 'date +%s > \"$marker\"'"
xdotool key alt+t ctrl+a
xdotool type --delay 5 "$(date -d "@$next" +%H:%M)"
xdotool key Tab ctrl+a
xdotool type --delay 5 "$(date -d "@$next" +%m/%d/%y)"
xdotool key Return
wait_record "$home/TOLVAREK.LOG" "Tolvarek Started, Next Event;"

# Brings the main window back (Start minimized it) and gives it the keys.
main_window() {
  local id
  id=$(xdotool search --name '^Tolvarek - 1.0$' | tail -1) || fail "no main window"
  xdotool windowactivate "$id" 2>/dev/null || true
  focus '^Tolvarek - 1.0$'
}

# One stray key in the main window: the question comes, owned by the main window.
question() {
  main_window
  xdotool key "$1"
  window '^Event Armed$' >/dev/null || fail "$1 asked nothing with an event armed"
  ended "$app" && fail "$1 ended Tolvarek with an event armed"
  focus '^Event Armed$'
}
answer() {
  xdotool key "$1"
  gone '^Event Armed$' || fail "$1 did not answer the question"
  ended "$app" && fail "$1 at the question ended Tolvarek"
  return 0
}

question Escape
answer Escape
question alt+F4
answer alt+n
[ "$(date +%s)" -lt "$next" ] || fail "the machine is too slow: the minute came before the questions"
# Left open across the minute: the call is made under it, then No keeps Tolvarek.
question Escape
wait_until $((next - $(date +%s) + E2E_DEADLINE)) test -s "$marker" ||
  fail "the event was not called while the question was open"
answer alt+n
started=$(cat "$marker")
[ "$started" -ge "$next" ] && [ "$started" -lt $((next + 60)) ] ||
  fail "called at $started, armed for $next"
wait_record "$home/TOLVAREK.LOG" "Event Call Successful"
# How it ended, written by the main loop from what the reaper saw.
wait_record "$home/TOLVAREK.LOG" "Event Program Ended;"
tr -d '\r' < "$home/TOLVAREK.LOG" | grep -A1 -x "Event Program Ended;" | tail -1 |
  grep -qxF "sh -c 'date +%s > \"$marker\"' - Exit Status : 0" ||
  fail "no exit status 0 in the log: $(cat "$home/TOLVAREK.LOG")"

# Nothing armed any more: Escape ends Tolvarek at once, without a question.
main_window
xdotool key Escape
wait_exit "$app"
wait "$app" || fail "exit code $?"
no_window '^Event Armed$' || fail "asked although nothing was armed"
app=
echo "armed_escape: passed"
exit 0
