# Shared by the end-to-end scripts: an Xvfb of our own, xdotool helpers, and
# waits with generous deadlines, so that a loaded machine is only slower.
set -euo pipefail

# How long any one wait may take, in seconds; a loaded machine may need many.
E2E_DEADLINE=${E2E_DEADLINE:-60}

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

start_xvfb() {
  # Xvfb picks a free display itself and names it on the descriptor, so
  # servers of other test runs on this machine are never taken.
  local named
  named=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$named" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until "$E2E_DEADLINE" test -s "$named" || { rm -f "$named"; fail "Xvfb did not start"; }
  export DISPLAY=":$(head -1 "$named")"
  rm -f "$named"
  wait_until "$E2E_DEADLINE" xdpyinfo >/dev/null 2>&1 || fail "Xvfb does not answer on $DISPLAY"
}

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
  exit 1
}
