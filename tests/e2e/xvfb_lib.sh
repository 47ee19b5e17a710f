# shellcheck shell=bash
# Shared by the end-to-end scripts: an Xvfb of our own, xdotool helpers, and
# waits with generous deadlines, so that a loaded machine is only slower.
set -euo pipefail

# How long any one wait may take, in seconds; a loaded machine may need many.
E2E_DEADLINE=${E2E_DEADLINE:-60}

. "$(dirname "${BASH_SOURCE[0]}")/temp_lib.sh"

# Runs "$@" every tenth of a second until it succeeds or $1 seconds pass.
wait_until() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# An Xvfb of our own on a free display number, any the machine leaves free
# (not a range of our own, which other runs may crowd). The server takes the
# number's lock file itself, so when another run took the same number first
# ours ends at once, and we try another; the display is ours only once the
# lock names our server (a client may reach the other one before ours ends).
# (Not -displayfd: such servers take no lock file and unlink the sockets of
# the numbers they try.)
start_xvfb() {
  local n end
  for _ in $(seq 30); do
    n=$(((RANDOM << 15 | RANDOM) % 30000 + 10))
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    end=$((SECONDS + E2E_DEADLINE))
    while kill -0 "$XVFB_PID" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do
      [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$XVFB_PID" ] &&
        xdpyinfo >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null && return 0
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  fail "Xvfb did not start"
}

# Starts the program, "$@", in the background as $app, its standard error
# in $home/stderr. Now and then, under load, the X server refuses a client
# (Qt then says "could not connect to display" and aborts): such a start is
# tried again, up to three times; any other end is left for the test to see.
start_program() {
  local try
  for try in 1 2 3; do
    "$@" 2>>"$home/stderr" &
    app=$!
    wait_until "$E2E_DEADLINE" shown_or_ended || true
    ended "$app" && grep -q "could not connect to display" "$home/stderr" || return 0
    wait "$app" || true
    echo "start $try could not connect to $DISPLAY; again" >&2
    : >"$home/stderr"
  done
}
shown_or_ended() { ended "$app" || [ -n "$(newest_window '^Tolvarek')" ]; }

# Prints the newest visible window whose name matches $1, or fails.
newest_window() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
  [ -n "$id" ] && echo "$id"
}

# The newest window whose name matches $1, waiting up to $2 seconds.
window() {
  local name=$1 id=
  wait_until "${2:-$E2E_DEADLINE}" eval 'id=$(newest_window "$name")' && { echo "$id"; return 0; }
  echo "no window named $name" >&2
  return 1
}

no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

gone() {  # waits until no visible window matches $1
  wait_until "$E2E_DEADLINE" no_window "$1" && return 0
  echo "window $1 is still open" >&2
  return 1
}

take_focus() {
  xdotool windowfocus "$1" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Gives the keyboard to the window named $1, waiting until the server says it has it.
focus() {
  local id
  id=$(window "$1") || fail "no window named $1 to focus"
  wait_until "$E2E_DEADLINE" take_focus "$id" ||
    fail "window $1 does not take the keyboard"
}

# The number of log records in file $1 that are the line $2 (line ends ignored).
records() { { tr -d '\r' < "$1" 2>/dev/null || true; } | grep -cxF -- "$2" || true; }

at_least() { [ "$(records "$1" "$2")" -ge "$3" ]; }

# Waits until log file $1 holds at least $3 (default 1) records that are the line $2.
wait_record() {
  wait_until "$E2E_DEADLINE" at_least "$1" "$2" "${3:-1}" ||
    fail "not ${3:-1} log records \"$2\": $(tr -d '\r' < "$1" 2>/dev/null || true)"
}

ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits until process $1 has ended; its exit code is left for `wait`.
wait_exit() {
  wait_until "$E2E_DEADLINE" ended "$1" || fail "the program did not end"
}

fail() {
  echo "FAIL: $*" >&2
  # What the program said is the best clue to why.
  if [ -s "${home:-}/stderr" ]; then
    echo "--- the program's standard error:" >&2
    cat "$home/stderr" >&2
  fi
  exit 1
}

# Background programs the test started besides the program and the X server
# (openbox, buses, other windows), ended with the test.
background=()

# The usual beginning of a test of one copy of the program: a settings folder
# of its own ($home, as TOLVAREK_HOME), the clean-up at exit, an Xvfb of its
# own, and openbox on it when $1 is "openbox".
begin_test() {
  home=$(mktemp -d)
  export TOLVAREK_HOME=$home
  app=
  trap end_test EXIT
  start_xvfb
  [ "${1:-}" != openbox ] || start_openbox
}

# Ends what the test started: the program (continued first, as a stopped one
# cannot end), the background programs, the X server; then removes $home.
end_test() {
  set +e
  [ -z "${app:-}" ] || kill -CONT "$app" 2>/dev/null
  # shellcheck disable=SC2086 # each one a word, or none
  kill ${app:-} ${background[@]+"${background[@]}"} ${XVFB_PID:-} 2>/dev/null
  [ -z "${app:-}" ] || wait "$app" 2>/dev/null
  rm -rf "$home"
  true
}

# openbox on $DISPLAY, as a background program; waits until it manages the
# screen. A loaded X server now and then refuses a client, and openbox then
# ends at once: such a start is tried again.
start_openbox() {
  command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps)"
  local try wm
  for try in 1 2 3; do
    openbox >/dev/null 2>&1 &
    wm=$!
    background+=("$wm")
    wait_until "$E2E_DEADLINE" eval 'wm_manages || ended "$wm"' || break
    wm_manages && return 0
    echo "openbox start $try ended on $DISPLAY; again" >&2
  done
  fail "openbox did not start on $DISPLAY"
}
wm_manages() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# Answers the start-up notice; the main window then has the keys.
past_notice() {
  focus '^Tolvarek 1.0$'
  xdotool key Return
  focus '^Tolvarek - 1.0$'
}

# Types command $1, time $2 and date $3 into the main window's fields.
fill_fields() {
  xdotool key alt+e ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key alt+t ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Tab ctrl+a
  xdotool type --delay 5 "$3"
}
# Command $1 for the minute that begins at epoch second $2.
fill_event() { fill_fields "$1" "$(date -d "@$2" +%H:%M)" "$(date -d "@$2" +%m/%d/%y)"; }

# Waits until the program has ended, and wants exit code 0.
wait_exit_zero() {
  wait_exit "$app"
  wait "$app" || fail "exit code $?"
}
