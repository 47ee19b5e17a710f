#!/usr/bin/env bash
# The built program's life as a process: one copy per settings folder (a
# second start says so and exits 1, or brings a Qt copy's window forward),
# the lock gone with the process, SIGTERM, SIGHUP and SIGINT ending it in
# order with 128 + the signal, and a Qt platform that does not open falling
# through to the terminal. Usage: lifecycle.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"
qthome=$(mktemp -d)
qtpid=
trap 'status=$?; set +e; tmux_cleanup $status; status=$?; [ -z "$qtpid" ] || { kill "$qtpid" 2>/dev/null; wait "$qtpid" 2>/dev/null; }; rm -rf "$qthome"; exit $status' EXIT
wait_file() {  # a file with a line matching $2
  await "no \"$2\" in $1" grep -q -- "$2" "$1" 2>/dev/null
}
# Starts the terminal copy, "$@" the options of tmux_start; its pid is $pid.
start_terminal() {
  tmux_start "$@"
  wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
  pid=$tmux_pid
}
ended_with() {
  local code
  code=$(tmux_exit_code)
  [ "$code" = "$1" ] || fail "exit code $code, not $1"
  tmux_stop
}

# 0. Options: unknown ones are refused with the usage text and 2; --version and --help answer.
set +e
out=$("$program" --foo 2>&1 >/dev/null)
code=$?
set -e
[ "$code" = 2 ] || fail "--foo exited with $code"
echo "$out" | grep -q "^tolvarek: unknown option --foo" || fail "--foo said: $out"
echo "$out" | grep -q "^Usage: tolvarek" || fail "no usage text for --foo"
[ "$("$program" --version)" = "Tolvarek 1.0" ] || fail "--version"
"$program" --help | grep -q "^Usage: tolvarek" || fail "--help"

# A settings file in the program's own layout, and the user's copy of it.
cat > "$home/Tolvarek.INI" <<'INI'
[options]
ClockFast=1
Iconize=0
RunList=0
RecycleList=0
WarnPreEvent=1
WarnPostEvent=1
UseSound=0
ActLog=1

[cmdlist]
CmdList1=+00/00/00  07:30  backup
CmdList2=
INI
cp "$home/Tolvarek.INI" "$home/before"

# 1. A second start on the same folder, while the first shows its start-up notice.
start_terminal
set +e
out=$(env TOLVAREK_HOME="$home" DISPLAY= WAYLAND_DISPLAY= "$program" < /dev/null 2>&1)
code=$?
set -e
[ "$code" = 1 ] || fail "second start exited with $code"
[ "$out" = "tolvarek: Tolvarek already runs with the settings folder $home" ] || fail "second start said: $out"

# 2. SIGTERM after an Add: the new entry is saved, the end is logged, 143.
tm send-keys -t tv Enter
wait_for "Current Time / Date"
type_entry "report --now" 8:15 00/00/00
wait_for "report --now"
tm send-keys -t tv M-a
wait_gone "report --now"
kill -TERM "$pid"
ended_with 143
grep -qx "CmdList2=+00/00/00  08:15  report --now" "$home/Tolvarek.INI" ||
  fail "the entry was not saved: $(cat "$home/Tolvarek.INI")"
grep -qx "CmdList1=+00/00/00  07:30  backup" "$home/Tolvarek.INI" || fail "the old entry went"
tail -c 40 "$home/TOLVAREK.LOG" | grep -q "Tolvarek Terminated" || fail "no end record in the log"

# 3. The lock went with the process; SIGHUP with nothing changed writes the same bytes.
cp "$home/Tolvarek.INI" "$home/before"
start_terminal
kill -HUP "$pid"
ended_with 129
cmp -s "$home/before" "$home/Tolvarek.INI" || fail "an unchanged list was rewritten"

# 4. QT_QPA_PLATFORM naming a platform that cannot open: the terminal, not an abort.
start_terminal --env DISPLAY= --env WAYLAND_DISPLAY= --env TOLVAREK_DESKTOP= --env QT_QPA_PLATFORM=xcb
kill -INT "$pid"
ended_with 130
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u TOLVAREK_DESKTOP QT_QPA_PLATFORM=xcb TOLVAREK_HOME="$home" "$program" < /dev/null 2>&1)
code=$?
set -e
[ "$code" = 1 ] || fail "without display or terminal: exit code $code"
[ "$out" = "tolvarek: no display to open windows on and no terminal to draw in" ] || fail "said: $out"

# 5. A Qt copy answers a second start by showing its window; the second start exits 0.
printf '[options]\nActLog=1\n' > "$qthome/Tolvarek.INI"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen TOLVAREK_DESKTOP=qt \
  TOLVAREK_HOME="$qthome" "$program" > /dev/null 2>&1 &
qtpid=$!
wait_file "$qthome/TOLVAREK.LOG" "Tolvarek Initialized"
set +e
out=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen TOLVAREK_HOME="$qthome" "$program" < /dev/null 2>&1)
code=$?
set -e
[ "$code" = 0 ] || fail "second start beside a Qt copy exited with $code: $out"
kill -TERM "$qtpid"
set +e
wait "$qtpid"
code=$?
set -e
qtpid=
[ "$code" = 143 ] || fail "the Qt copy ended with $code on SIGTERM"
tail -c 40 "$qthome/TOLVAREK.LOG" | grep -q "Tolvarek Terminated" || fail "no end record in the Qt copy's log"
echo "lifecycle: passed"
