#!/usr/bin/env bash
# Requests from the command line reach the terminal copy that runs with the
# same settings folder: it changes its list and armed event as if typed,
# saves the list at once, and --upcoming prints what its Upcoming viewer (F5)
# shows. Bad input changes nothing; a stopped copy is reported, and what was
# asked of it is not done when it resumes.
# Usage: terminal_requests.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"

ask() {
  env TOLVAREK_HOME="$home" "$program" "$@" >"$home/out" 2>"$home/err"
}
ini() { cat "$home/Tolvarek.INI"; }

tomorrow=$(date -d tomorrow +%m/%d/%y)
printf '[options]\nRunList=1\n' >"$home/Tolvarek.INI"
chmod 600 "$home/Tolvarek.INI"
tmux_start
past_notice

ask --add 10:00 "$tomorrow" echo one || fail "--add: $(cat "$home/err")"
ini | grep -qxF "CmdList1==$tomorrow  10:00  echo one" || fail "the list was not saved at once: $(ini)"
ask --list
[ "$(cat "$home/out")" = "1  =$tomorrow  10:00  echo one" ] || fail "--list: $(cat "$home/out")"

ask --arm 09:00 "$tomorrow" echo armed || fail "--arm: $(cat "$home/err")"
# Armed as Start arms: the window is the minimized line naming it.
wait_for "Next: echo armed at 09:00 ${tomorrow//\//\\/}"
ask --upcoming
expected="$tomorrow  09:00  echo armed
$tomorrow  10:00  echo one"
[ "$(cat "$home/out")" = "$expected" ] || fail "--upcoming: $(cat "$home/out")"
# F5 shows the same calls.
tm send-keys -t tv -l x
wait_for "Current Time / Date"
tm send-keys -t tv F5
wait_for "${tomorrow//\//\\/}  10:00  echo one"
shows "${tomorrow//\//\\/}  09:00  echo armed" || fail "F5 does not show the armed event"
tm send-keys -t tv Escape
wait_gone "10:00  echo one"

# Bad input: the field's reason, exit 2, the file as it was.
cp "$home/Tolvarek.INI" "$home/before"
status=0
ask --add 25:00 "$tomorrow" echo two || status=$?
[ "$status" = 2 ] || fail "a bad time exited $status"
grep -qF "Invalid Time" "$home/err" || fail "no reason: $(cat "$home/err")"
cmp -s "$home/before" "$home/Tolvarek.INI" || fail "a refused request changed the file"

# A stopped copy: reported within its 2 s, and not done once it resumes.
kill -STOP "$tmux_pid"
status=0
ask --add 11:00 "$tomorrow" echo late || status=$?
kill -CONT "$tmux_pid"
[ "$status" = 1 ] || fail "a request to a stopped copy exited $status"
grep -qF "did not answer within 2 seconds" "$home/err" || fail "not reported: $(cat "$home/err")"
ask --list || fail "--list after the copy resumed: $(cat "$home/err")"
[ "$(cat "$home/out")" = "1  =$tomorrow  10:00  echo one" ] || fail "acted on late: $(cat "$home/out")"

ask --remove 1 || fail "--remove: $(cat "$home/err")"
ini | grep -qF "echo one" && fail "the entry removed is still saved: $(ini)"
ask --list --json
[ "$(cat "$home/out")" = "[]" ] || fail "--list --json: $(cat "$home/out")"
echo "terminal_requests: passed"
