#!/usr/bin/env bash
# The Qt program whatever the session bus does: a bus that accepts and never
# answers, no bus address at all, a tray watcher that never answers. Each
# time the windows come and SIGTERM ends the program at once (143); no bus
# is ever started for it.
# Usage: session_bus.sh PATH_TO_TOLVAREK PATH_TO_SILENT_BUS PATH_TO_HUNG_WATCHER
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
silent_bus=$2
hung_watcher=$3
home=$(socket_temp_dir)
app=
helpers=()
trap 'set +e; kill "$XVFB_PID" $app 2>/dev/null; [ ${#helpers[@]} -eq 0 ] || kill -KILL "${helpers[@]}" 2>/dev/null; rm -rf "$home"; true' EXIT
start_xvfb
export TOLVAREK_HOME=$home/settings
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
export XDG_RUNTIME_DIR=$home/runtime
# One tick of the program's clock, and then some for a loaded machine.
term_deadline=15

# Whether process $1 has its SIGTERM handler in place (bit 15 of SigCgt).
handles_term() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}

handled_or_ended() { handles_term "$app" || ended "$app"; }

# Starts the program, sends SIGTERM as soon as it handles it, and wants 143
# within $term_deadline seconds. Under load the X server now and then
# refuses a client (Qt then aborts): such a start is tried again.
term_at_start() {
  local name=$1 try code
  shift
  for try in 1 2 3; do
    : >"$home/stderr"
    "$@" 2>>"$home/stderr" &
    app=$!
    wait_until "$E2E_DEADLINE" handled_or_ended || fail "$name: SIGTERM is never handled"
    kill -TERM "$app" 2>/dev/null || true
    wait_until "$term_deadline" ended "$app" ||
      fail "$name: SIGTERM not acted on within ${term_deadline}s of the start"
    code=0
    wait "$app" || code=$?
    app=
    [ "$code" != 143 ] && grep -q "could not connect to display" "$home/stderr" && continue
    [ "$code" = 143 ] || fail "$name: exit code $code at the start, not 143"
    return 0
  done
  fail "$name: the X server refused every start"
}

# Starts the program, waits for its start-up notice, sends SIGTERM and
# wants 143 within $term_deadline seconds. $1 names the case.
notice_then_term() {
  local name=$1
  shift
  start_program "$@"
  window '^Tolvarek 1.0$' >/dev/null || fail "$name: no start-up notice"
  kill -TERM "$app"
  wait_until "$term_deadline" ended "$app" || fail "$name: SIGTERM not acted on within ${term_deadline}s"
  local code=0
  wait "$app" || code=$?
  app=
  [ "$code" = 143 ] || fail "$name: exit code $code, not 143"
}

# 1. A bus that accepts and never answers.
"$silent_bus" "$home/silent" > "$home/silent.out" &
helpers+=($!)
wait_until "$E2E_DEADLINE" grep -q ready "$home/silent.out" || fail "the silent bus did not start"
notice_then_term "a silent bus" env DBUS_SESSION_BUS_ADDRESS="unix:path=$home/silent" "$program"

# 2. No bus address and no bus in the runtime folder: none may be started
#    for us (the bus library would run dbus-launch).
start_program strace -f -qq -e trace=execve -o "$home/execs" \
  env -u DBUS_SESSION_BUS_ADDRESS "$program"
window '^Tolvarek 1.0$' >/dev/null || fail "no bus: no start-up notice"
kill -TERM "$(pgrep -P "$app")"
wait_until "$term_deadline" ended "$app" || fail "no bus: SIGTERM not acted on"
wait "$app" || true
app=
grep -q 'dbus-launch\|dbus-daemon' "$home/execs" &&
  fail "no bus: a bus was started: $(grep 'dbus-launch\|dbus-daemon' "$home/execs")"

# 3. A tray watcher that never answers, on a real bus.
dbus-daemon --session --nofork --print-address=3 --address="unix:path=$home/bus" 3> "$home/bus.out" &
helpers+=($!)
wait_until "$E2E_DEADLINE" grep -q unix "$home/bus.out" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/bus"
"$hung_watcher" > "$home/watcher.out" &
helpers+=($!)
wait_until "$E2E_DEADLINE" grep -q ready "$home/watcher.out" || fail "the hung watcher did not start"
# SIGTERM as soon as the program handles it, while it sets up its windows
# (and asks for the tray): acted on within a tick, however the watcher hangs.
term_at_start "hung watcher" "$program"
# And the windows come, and answer.
start_program "$program"
window '^Tolvarek 1.0$' >/dev/null || fail "hung watcher: no start-up notice"
focus '^Tolvarek 1.0$'
xdotool key Return
window '^Tolvarek - 1.0$' >/dev/null || fail "hung watcher: no main window"
kill -TERM "$app"
wait_until "$term_deadline" ended "$app" || fail "hung watcher: SIGTERM not acted on within ${term_deadline}s"
code=0
wait "$app" || code=$?
app=
[ "$code" = 143 ] || fail "hung watcher: exit code $code, not 143"
echo "session_bus: passed"
