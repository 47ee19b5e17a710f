#!/usr/bin/env bash
# Both programs, the terminal one in tmux and the Qt one offscreen, on a
# private system bus with a stand-in logind: each takes a "sleep" delay
# inhibitor at start, lets it go at PrepareForSleep(true), takes it again at
# PrepareForSleep(false), and an event whose minute passed during the sleep
# (the program stopped meanwhile, the fake clock moved on ten minutes) is
# logged as missed on resume.
# Usage: sleep_watch.sh PATH_TO_TOLVAREK PATH_TO_STAND_IN_LOGIND
here=$(dirname "$0")
program=$1
logind=$2
. "$here/tmux_lib.sh"
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') ||
  fail "libfaketime is not installed (scripts/install-deps)"

bus= bus_pid= logind_pid= qt_pid=
end_all() {
  for p in $qt_pid $logind_pid $bus_pid; do kill "$p" 2>/dev/null || true; done
  for p in $qt_pid $logind_pid $bus_pid; do wait "$p" 2>/dev/null || true; done
  [ -z "$bus" ] || rm -rf "$bus"
  tmux_cleanup
}
trap 'set +e; end_all; true' EXIT

# Its socket's path must fit, whatever TMPDIR is.
bus=$(socket_temp_dir)
chmod 700 "$bus"
cat >"$bus/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$bus/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$bus/system.conf" --nofork --nopidfile >"$bus/daemon.log" 2>&1 &
bus_pid=$!
address=unix:path=$bus/socket
await "the private system bus did not start" test -S "$bus/socket"
"$logind" "$address" >"$bus/logind.log" 2>&1 &
logind_pid=$!
said() { grep -c -x -- "$1" "$bus/logind.log" || true; }
said_times() { [ "$(said "$1")" -ge "$2" ]; }
await "the stand-in logind did not start: $(cat "$bus/logind.log")" said_times ready 1

# The record whose first line is $1 and second line $2.
logged() {
  [ -f "$1/TOLVAREK.LOG" ] && tr -d '\r' <"$1/TOLVAREK.LOG" | awk -v m="$2" -v c="$3" \
    'prev == m && $0 == c { found = 1 } { prev = $0 } END { exit !found }'
}

clock=$home/clock
# Runs back end $1 with its pid in $pid and its settings folder $dir.
check_back_end() {
  local desk=$1 round=$2 released_at taken
  dir=$home/$desk
  mkdir -m 700 "$dir"
  # The armed event three minutes ahead of the fake clock, which starts at the real one.
  echo "+0" >"$clock"
  local at=$(($(date +%s) / 60 * 60 + 180))
  # Through TOLVAREK_HOME, so that the command fits its field whatever TMPDIR is.
  local command="sh -c 'touch \"\$TOLVAREK_HOME/called\"'"
  printf '[options]\nActLog=1\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=1\n' >"$dir/Tolvarek.INI"
  printf '[armed]\nEventCommand=%s\nEventTime=%s\nEventDate=%s\n' "$command" \
    "$(date -d "@$at" +%H:%M)" "$(date -d "@$at" +%m/%d/%y)" >>"$dir/Tolvarek.INI"
  local vars=("DBUS_SYSTEM_BUS_ADDRESS=$address" "LD_PRELOAD=$libfaketime"
    "FAKETIME_TIMESTAMP_FILE=$clock" "FAKETIME_NO_CACHE=1" "DONT_FAKE_MONOTONIC=1")
  if [ "$desk" = terminal ]; then
    local envs=()
    for v in "${vars[@]}"; do envs+=(--env "$v"); done
    tmux_start --env "TOLVAREK_HOME=$dir" "${envs[@]}" --start
    pid=$tmux_pid
  else
    env TOLVAREK_DESKTOP=qt QT_QPA_PLATFORM=offscreen "TOLVAREK_HOME=$dir" "${vars[@]}" \
      "$program" --start </dev/null >"$dir/out.log" 2>&1 &
    qt_pid=$!
    pid=$qt_pid
  fi
  await "$desk: no inhibitor taken at start: $(cat "$bus/logind.log")" \
    said_times "taken sleep Tolvarek delay" "$round"
  taken=$(said "taken sleep Tolvarek delay")
  await "$desk: --start armed nothing: $(tr -d '\r' <"$dir/TOLVAREK.LOG" 2>/dev/null)" \
    logged "$dir" "Next Event Loaded;" "$command"

  kill -USR1 "$logind_pid"
  # Never holding sleep back more than a moment: let go within 5 seconds.
  deadline=5 await "$desk: the inhibitor was not let go within 5 s of PrepareForSleep(true)" \
    said_times released "$round"

  # Asleep: the program does not run while the clock passes the armed minute.
  kill -STOP "$pid"
  echo "+600" >"$clock"
  kill -CONT "$pid"
  kill -USR2 "$logind_pid"
  await "$desk: no inhibitor taken again after PrepareForSleep(false)" \
    said_times "taken sleep Tolvarek delay" $((taken + 1))
  await "$desk: the event due during the sleep was not logged as missed: $(tr -d '\r' <"$dir/TOLVAREK.LOG" 2>/dev/null)" \
    logged "$dir" "Event Missed;" "$command"
  [ ! -e "$dir/called" ] || fail "$desk: the missed event was called (LateLimit is 0)"
  kill "$pid"
  if [ "$desk" = terminal ]; then
    [ "$(tmux_exit_code)" = 143 ] || fail "terminal: ended with $(cat "$home/exit")"
    tmux_stop
  else
    local code=0
    wait "$qt_pid" || code=$?
    qt_pid=
    [ "$code" = 143 ] || fail "qt: ended with $code: $(cat "$dir/out.log")"
  fi
  # Its end lets the inhibitor go.
  await "$desk: the inhibitor stayed after the end" said_times released $((round + 1))
}

check_back_end terminal 1
check_back_end qt 3
echo "sleep_watch: passed"
