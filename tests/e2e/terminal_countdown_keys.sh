#!/usr/bin/env bash
# The terminal back end in tmux, under a fake clock (libfaketime) started a
# little before a minute: the countdown the clock opens while the user types in
# the main window's command box is drawn on top but leaves them the keys.
# Typing (spaces too) goes on in the box across the armed minute, the call is
# made and not cancelled; once the user moves to the countdown (Alt+Tab, or Alt
# with a key in the main window), Escape or a space there cancels it.
# Usage: terminal_countdown_keys.sh PATH_TO_TOLVAREK
set -euo pipefail
program=$1
home=$(mktemp -d)
sock="tolvarek-keys-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'set +e; tm kill-server 2>/dev/null; for _ in 1 2 3 4 5; do rm -rf "$home" 2>/dev/null && break; sleep 0.2; done; true' EXIT
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t tv >&2 || true
  [ ! -f "$home/TOLVAREK.LOG" ] || tr -d '\r' < "$home/TOLVAREK.LOG" >&2
  exit 1
}
screen() { tm capture-pane -p -t tv; }
# Generous deadlines: on a loaded machine everything is only slower.
deadline=${E2E_DEADLINE:-60}
shows() { screen | grep -qF -- "$1"; }
wait_for() {  # text on the screen
  local end=$((SECONDS + deadline))
  until shows "$1"; do
    [ "$SECONDS" -lt "$end" ] || fail "no \"$1\" on the screen"
    sleep 0.05
  done
}
records() { { tr -d '\r' < "$home/TOLVAREK.LOG" 2>/dev/null || true; } | grep -cxF -- "$1" || true; }
wait_record() {  # a log record
  local end=$((SECONDS + deadline))
  until [ "$(records "$1")" -ge 1 ]; do
    [ "$SECONDS" -lt "$end" ] || fail "no log record \"$1\""
    sleep 0.05
  done
}
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') ||
  fail "libfaketime is not installed (scripts/install-deps)"

# Starts the program with its clock 20 seconds before a minute, arms that
# minute with a command that writes file $1, restores the window Start
# minimized and goes into the command box.
start_armed() {
  tm kill-server 2>/dev/null || true
  rm -f "$home/TOLVAREK.LOG" "$home/exit"
  printf '[options]\nWarnPreEvent=1\nWarnPostEvent=0\nClockFast=1\nActLog=1\n' >"$home/Tolvarek.INI"
  local now minute offset
  now=$(date +%s)
  minute=$(((now / 60 + 2) * 60))
  offset=$((minute - 20 - now))
  tm -f /dev/null new-session -d -s tv -x 100 -y 30 \
    "env LD_PRELOAD='$libfaketime' FAKETIME='+$offset' DONT_FAKE_MONOTONIC=1 TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$program'; echo \$? > '$home/exit'; sleep 30"
  wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
  tm send-keys -t tv Enter
  wait_for "Current Time / Date"
  tm send-keys -t tv -l "sh -c 'date > $1'"
  tm send-keys -t tv Tab
  tm send-keys -t tv -l "$(date -d "@$minute" +%H:%M)"
  tm send-keys -t tv Tab
  tm send-keys -t tv -l "$(date -d "@$minute" +%m/%d/%y)"
  tm send-keys -t tv Enter
  wait_record "Tolvarek Started, Next Event;"
  shows "Current Time / Date" && fail "the main window is not minimized after Start"
  tm send-keys -t tv Space
  wait_for "Current Time / Date"
  tm send-keys -t tv M-e
}

clock() { screen | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2}' | head -1; }

# From a few seconds before the minute, types words into the command box until
# the countdown stands on the screen and a few more after it (the box holds 80
# characters); leaves what was typed in $typed.
typed=
type_through_countdown() {
  local i=0 after=-1 end=$((SECONDS + 40 + deadline))
  until [ "$(clock | cut -d: -f3)" -ge 56 ] 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "the clock did not come near the minute"
    sleep 0.05
  done
  typed=
  while [ "$after" -ne 0 ]; do
    [ "$SECONDS" -lt "$end" ] || fail "no countdown"
    i=$((i + 1))
    tm send-keys -t tv -l " w$i"
    typed="$typed w$i"
    [ "$(records "Event Call Canceled by User.")" = 0 ] || fail "typing in the main window cancelled the call"
    if [ "$after" -lt 0 ]; then
      shows "Will be called in" && after=4
    else
      after=$((after - 1))
    fi
    sleep 0.3
  done
  shows "Will be called in" || fail "the countdown is not drawn"
  shows "Alt+Tab: answer here" || fail "the countdown does not say how to move to it"
}

# 1. Typed through: the call is made and the text is in the command box.
called=$home/called
start_armed "$called"
# The box was emptied by the keyboard's focus: typing replaces all of it.
type_through_countdown
wait_record "Event Call Successful"
[ "$(records "Event Call Canceled by User.")" = 0 ] || fail "the typing cancelled the call"
end=$((SECONDS + deadline))
until [ -s "$called" ]; do
  [ "$SECONDS" -lt "$end" ] || fail "the call was not made"
  sleep 0.05
done
tail=${typed: -30}
wait_for "$tail"
screen | grep -F -- "$tail" | grep -q "_" || fail "the typed text is not in the command box"
shows "Will be called in" && fail "the countdown stayed"

# 2. Moved to the countdown, which then takes the keys and is cancelled.
for move in "M-Tab Escape" "M-c Space"; do
  read -r gesture key <<<"$move"
  kept=$home/kept
  start_armed "$kept"
  type_through_countdown
  tm send-keys -t tv "$gesture"
  end=$((SECONDS + deadline))
  while shows "Alt+Tab: answer here"; do
    [ "$SECONDS" -lt "$end" ] || fail "$gesture did not move to the countdown"
    sleep 0.05
  done
  tm send-keys -t tv "$key"
  wait_record "Event Call Canceled by User."
  # The notice answers what the user did there: it has the keys.
  wait_for "Event Call Canceled by User."
  tm send-keys -t tv Enter
  end=$((SECONDS + deadline))
  while shows "Event Call Canceled by User."; do
    [ "$SECONDS" -lt "$end" ] || fail "the cancel notice did not take Enter"
    sleep 0.05
  done
  # The call was decided before the notice closed.
  [ ! -e "$kept" ] || fail "the cancelled call was made ($gesture, $key)"
  [ "$(records "Event Call Successful")" = 0 ] || fail "a call was logged ($gesture, $key)"
done
echo "terminal_countdown_keys: passed"
