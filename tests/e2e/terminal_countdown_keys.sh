#!/usr/bin/env bash
# The terminal back end in tmux, under a fake clock (libfaketime) started
# shortly before a minute: the countdown the clock opens while the user types in
# the main window's command box is drawn on top but leaves them the keys.
# Typing (spaces too) goes on in the box across the armed minute, the call is
# made and not cancelled; once the user moves to the countdown (Alt+Tab, or Alt
# with a key in the main window), Escape or a space there cancels it, and a
# click on its Cancel cancels it at once.
# Usage: terminal_countdown_keys.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') ||
  fail "libfaketime is not installed (scripts/install-deps)"
log=$home/TOLVAREK.LOG
records() { { tr -d '\r' < "$log" 2>/dev/null || true; } | grep -cxF -- "$1" || true; }
logged() { [ "$(records "$1")" -ge 1 ]; }
wait_record() { await "no log record \"$1\": $(tr -d '\r' < "$log" 2>/dev/null || true)" logged "$1"; }
clock_second() { screen | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1 | cut -d: -f3; }
near_minute() { [ "$(clock_second)" -ge 56 ] 2>/dev/null || shows "Will be called in"; }
hint="Alt\+Tab: answer here"

# Starts the program with its clock 30 seconds before a minute (room for a
# slow machine), arms that minute with a command that writes file $1,
# restores the window Start minimized and goes into the command box.
start_armed() {
  rm -f "$log"
  printf '[options]\nWarnPreEvent=1\nWarnPostEvent=0\nClockFast=1\nActLog=1\n' >"$home/Tolvarek.INI"
  local now minute
  now=$(date +%s)
  minute=$(((now / 60 + 2) * 60))
  tmux_start --env "LD_PRELOAD=$libfaketime" --env "FAKETIME=+$((minute - 30 - now))" \
    --env DONT_FAKE_MONOTONIC=1
  past_notice
  type_entry "sh -c 'date > \"\$TOLVAREK_HOME/$(basename "$1")\"'" "$(date -d "@$minute" +%H:%M)" "$(date -d "@$minute" +%m/%d/%y)"
  tm send-keys -t tv Enter
  wait_record "Tolvarek Started, Next Event;"
  wait_gone "Current Time / Date"
  tm send-keys -t tv Space
  wait_for "Current Time / Date"
  tm send-keys -t tv M-e
}

# From a few seconds before the minute, types words into the command box until
# the countdown stands on the screen and a few more after it (the box holds 80
# characters); leaves what was typed in $typed.
typed=
type_through_countdown() {
  local i=0 after=-1 end
  await "the clock did not come near the minute" near_minute
  end=$((SECONDS + deadline))
  typed=
  while [ "$after" -ne 0 ]; do
    [ "$SECONDS" -lt "$end" ] || fail "no countdown"
    i=$((i + 1))
    tm send-keys -t tv -l " w$i"
    typed="$typed w$i"
    [ "$(records "Event Call Canceled by User.")" = 0 ] || fail "typing in the main window cancelled the call"
    if [ "$after" -lt 0 ]; then
      ! shows "Will be called in" || after=4
    else
      after=$((after - 1))
    fi
    sleep 0.3  # a typist's pace
  done
  shows "Will be called in" || fail "the countdown is not drawn"
  shows "$hint" || fail "the countdown does not say how to move to it"
}

# 1. Typed through: the call is made and the text is in the command box.
called=$home/called
start_armed "$called"
type_through_countdown
wait_record "Event Call Successful"
[ "$(records "Event Call Canceled by User.")" = 0 ] || fail "the typing cancelled the call"
await "the call was not made" test -s "$called"
wait_gone "Will be called in"
field=$(screen | grep -F -- "${typed: -20}" || true)
[[ "$field" == *"${typed: -20}_"* ]] || fail "the typed text is not in the command box"

# A press and a release of the left button on the countdown's Cancel, as a
# terminal reports them (X10 mouse: button, column and row, each plus 33).
click_cancel() {
  local LC_ALL=C.UTF-8 row line col at press release
  row=$(screen | grep -n -m1 -F "<Cancel>" | cut -d: -f1)
  [ -n "$row" ] || fail "no Cancel to click"
  line=$(screen | sed -n "${row}p")
  # Its C, counted from 0 in characters (the frames are wider in bytes).
  line=${line%%<Cancel>*}
  col=$((${#line} + 1))
  at=$(printf '\\x%x\\x%x' $((33 + col)) $((33 + row - 1)))
  printf -v press '\e[M\x20%b' "$at"
  printf -v release '\e[M\x23%b' "$at"
  tm send-keys -t tv -l "$press"
  tm send-keys -t tv -l "$release"
}

# 2. Moved to the countdown, which then takes the keys and is cancelled; a
# click on its Cancel needs no move first.
for move in "M-Tab Escape" "M-c Space" "click -"; do
  read -r gesture key <<<"$move"
  kept=$home/kept
  start_armed "$kept"
  type_through_countdown
  if [ "$gesture" = click ]; then
    click_cancel
  else
    tm send-keys -t tv "$gesture"
    await "$gesture did not move to the countdown" hides "$hint"
    tm send-keys -t tv "$key"
  fi
  wait_record "Event Call Canceled by User."
  # The notice answers what the user did there: it has the keys.
  wait_for "Event Call Canceled by User."
  tm send-keys -t tv Enter
  wait_gone "Event Call Canceled by User."
  # The call was decided before the notice closed.
  [ ! -e "$kept" ] || fail "the cancelled call was made ($gesture, $key)"
  [ "$(records "Event Call Successful")" = 0 ] || fail "a call was logged ($gesture, $key)"
done
echo "terminal_countdown_keys: passed"
