#!/usr/bin/env bash
# The built program under Xvfb, driven by xdotool as a user would: the
# start-up notice, typing, Add, Start, Close and the exit question.
# Usage: session.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test
# The program's local time is about noon whatever the hour here, so that the
# every-day entry below (19:30) and the typed 23:59 are later today: Start
# refuses a minute already gone.
export TZ="TVK$(( $(date -u +%-H) - 12 ))"
printf '[options]\nActLog=1\n' > "$home/Tolvarek.INI"

start_program "$program"
window '^Tolvarek 1.0$' >/dev/null || fail "no start-up notice"
xdotool search --onlyvisible --name '^Tolvarek - 1.0$' >/dev/null 2>&1 &&
  fail "the main window shows before the notice is closed"
focus '^Tolvarek 1.0$'
xdotool key Return
window '^Tolvarek - 1.0$' >/dev/null || fail "no main window"
focus '^Tolvarek - 1.0$'

# Qt clicks a button a tenth of a second after its Alt+letter (it shows the
# press first), so keys typed next could reach the fields before the click.
# Options, opened by Alt+O after it and seen on the screen, proves the earlier
# click done: the two delayed clicks fire in order.
settle() {
  xdotool key alt+o
  focus '^Options$'
  xdotool key Escape
  gone '^Options$' || fail "Escape did not close Options"
  focus '^Tolvarek - 1.0$'
}

add() {  # command, time, date: typed into the fields, then Alt+A
  xdotool key alt+e
  xdotool type --delay 10 "$1"
  xdotool key alt+t ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Tab ctrl+a
  xdotool type --delay 10 "$3"
  xdotool key alt+a
  settle
}
add "gedit letter.txt" "18:00" "12-24-30"
add "backup --all" "19:30" "00/00/00"
add "report" "0930" "01/15/31"

# Start on a typed command minimizes the window.
xdotool key alt+e
xdotool type --delay 10 "true"
xdotool key alt+t ctrl+a
xdotool type "23:59"
xdotool key Return
wait_record "$home/TOLVAREK.LOG" "Tolvarek Started, Next Event;"
# Close, and Yes to the question.
focus '^Tolvarek - 1.0$'
xdotool key alt+c
window '^EXIT$' >/dev/null || fail "no exit question"
focus '^EXIT$'
xdotool key Return
wait_exit_zero

ini=$(cat "$home/Tolvarek.INI")
expected_list='[cmdlist]
CmdList1=+00/00/00  19:30  backup --all
CmdList2==01/15/31  09:30  report
CmdList3==12/24/30  18:00  gedit letter.txt
CmdList4='
case "$ini" in *"$expected_list"*) ;; *) fail "the list was not saved in order: $ini" ;; esac
grep -q '^ActLog=1$' "$home/Tolvarek.INI" || fail "options not written"
log=$(tr -d '\r' < "$home/TOLVAREK.LOG")
for record in "Tolvarek Initialized" "Event Timer Activated" "Tolvarek Started, Next Event;" "Tolvarek Terminated"; do
  grep -qx "$record" <<<"$log" || fail "no log record $record"
done

# The next start has the saved list: its first entry, picked and started,
# is the command the second Start's log record names as the one armed before.
: > "$home/TOLVAREK.LOG"
start_program "$program"
past_notice
xdotool key alt+e Down Return
wait_record "$home/TOLVAREK.LOG" "Tolvarek Started, Next Event;"
focus '^Tolvarek - 1.0$'
xdotool key alt+s
wait_record "$home/TOLVAREK.LOG" "Tolvarek Started, Next Event;" 2
xdotool key Escape
# The entry is armed now: Escape asks first, and Yes (not the default) ends Tolvarek.
window '^Event Armed$' >/dev/null || fail "Escape asked nothing with an event armed"
focus '^Event Armed$'
xdotool key alt+y
wait_exit "$app"
wait "$app" || fail "second run: exit code $?"
tr -d '\r' < "$home/TOLVAREK.LOG" | grep -A1 -x "Tolvarek Started, Next Event;" | tail -1 |
  grep -qx "backup --all" || fail "the saved list did not come back: $(cat "$home/TOLVAREK.LOG")"
echo "session: passed"
exit 0
