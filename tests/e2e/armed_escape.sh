#!/usr/bin/env bash
# With an event armed, Escape and the close box (Alt+F4 through openbox) in the
# main window ask first; Escape, Enter or No at the question keeps Tolvarek
# running, and the question stands centred over the main window.
# A question left open across the armed minute does not keep the event from
# being called at its minute. Once nothing is armed, Escape ends Tolvarek at once.
# Usage: armed_escape.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test openbox
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=1\nActLog=1\n' > "$home/Tolvarek.INI"
marker=$home/started

start_program "$program"
past_notice
# At least 40 seconds away: the questions before it are asked and answered first.
next=$(( ($(date +%s) + 40) / 60 * 60 + 60 ))
fill_event "sh -c 'date +%s > \"\$TOLVAREK_HOME/started\"'" "$next"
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

# The box stands centred over the main window (within a frame's width).
centre() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=' |
    sed 's/^X=/x=/; s/^Y=/y=/; s/^WIDTH=/w=/; s/^HEIGHT=/h=/')"
  echo $((x + w / 2)) $((y + h / 2))
}
centred() {
  local box main
  box=$(centre "$(window '^Event Armed$')")
  main=$(centre "$(xdotool search --name '^Tolvarek - 1.0$' | tail -1)")
  set -- $box $main
  [ $(( ($1 - $3) * ($1 - $3) )) -le 400 ] && [ $(( ($2 - $4) * ($2 - $4) )) -le 1600 ] ||
    fail "the question at $box is not centred over the main window at $main"
}

question Escape
centred
answer Escape
# Enter takes the default answer, No.
question Escape
answer Return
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
  grep -qxE "sh -c 'date \+%s > \"\\\$TOLVAREK_HOME/started\"' - Exit Status : 0 - [0-9]+ s - no output" ||
  fail "no exit status 0 in the log: $(cat "$home/TOLVAREK.LOG")"

# Nothing armed any more: Escape ends Tolvarek at once, without a question.
main_window
xdotool key Escape
wait_exit_zero
no_window '^Event Armed$' || fail "asked although nothing was armed"
app=
echo "armed_escape: passed"
exit 0
