#!/usr/bin/env bash
# Requests from the command line reach the Qt copy that runs with the same
# settings folder: --upcoming answers with the list the window holds (an
# entry added in the window and not yet saved included), --add is saved at
# once, --arm arms as Start does, and bad input changes nothing.
# Usage: requests.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test openbox

ask() { "$program" "$@" >"$home/out" 2>"$home/err"; }
ini() { cat "$home/Tolvarek.INI"; }
tomorrow=$(date -d tomorrow +%m/%d/%y)
printf '[options]\nRunList=1\nWarnPreEvent=0\nWarnPostEvent=0\n' >"$home/Tolvarek.INI"
chmod 600 "$home/Tolvarek.INI"
start_program "$program"
past_notice

# Added in the window, not saved: the copy's answer holds it, the file does not.
fill_fields "echo typed" 08:00 "$tomorrow"
xdotool key alt+a
listed() { ask --list && grep -qxF "1  =$tomorrow  08:00  echo typed" "$home/out"; }
wait_until "$E2E_DEADLINE" listed || fail "--list does not show the window's entry: $(cat "$home/out" "$home/err")"
ini | grep -qF "echo typed" && fail "Add saved the list without the exit question"
# The export numbers what --list numbers: the copy's entries.
ask --export crontab || fail "--export crontab: $(cat "$home/err")"
grep -qxF "# $tomorrow 08:00 echo typed: cron cannot run a job on one date only; tolvarek --export systemd can" \
  "$home/out" || fail "--export crontab: $(cat "$home/out")"

ask --add 10:00 "$tomorrow" echo one || fail "--add: $(cat "$home/err")"
# The request is the user's yes: the whole list the window holds is saved.
ini | grep -qxF "CmdList2==$tomorrow  10:00  echo one" || fail "not saved at once: $(ini)"
ini | grep -qxF "CmdList1==$tomorrow  08:00  echo typed" || fail "the window's entry not saved: $(ini)"

ask --arm 07:00 "$tomorrow" echo armed || fail "--arm: $(cat "$home/err")"
ini | grep -qxF "EventCommand=echo armed" || fail "the armed event is not kept: $(ini)"
ask --upcoming
expected="$tomorrow  07:00  echo armed
$tomorrow  08:00  echo typed
$tomorrow  10:00  echo one"
[ "$(cat "$home/out")" = "$expected" ] || fail "--upcoming: $(cat "$home/out")"

cp "$home/Tolvarek.INI" "$home/before"
status=0
ask --add 07:30 02/30/27 echo never || status=$?
[ "$status" = 2 ] || fail "a bad date exited $status"
grep -qF "Invalid Date" "$home/err" || fail "no reason: $(cat "$home/err")"
cmp -s "$home/before" "$home/Tolvarek.INI" || fail "a refused request changed the file"
echo "requests: passed"
