#!/usr/bin/env bash
# A weekday entry added by typing is stored in its recurring form, is read
# again by the next start, and is called on a Monday: the second start runs
# under a fake clock (libfaketime) set to a Monday shortly before its minute.
# Usage: recurring_entry.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') ||
  fail "libfaketime is not installed (scripts/install-deps)"
begin_test
ini=$home/Tolvarek.INI
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=1\nRecycleList=1\n' > "$ini"
marker=$home/started
command="sh -c 'date +%u.%H:%M > \"\$TOLVAREK_HOME/started\"'"

# Typed in lower and upper case, stored as the names are spelled.
start_program "$program"
past_notice
fill_fields "$command" 07:30 mo-FR
xdotool key alt+a
# The list is written to the file as the program ends.
focus '^Tolvarek - 1.0$'
xdotool key Escape
focus '^EXIT$'
xdotool key y
wait_exit_zero
stored="CmdList1=*Mo-Fr     07:30  $command"
grep -qxF -- "$stored" "$ini" || fail "not stored as $stored: $(cat "$ini")"

# The coming Monday, 45 seconds before the entry's minute, for the program
# and for what it starts. Always ahead of today: a fixed date would pass, and
# libfaketime takes no offset of the form "+-N".
monday=$(date -d 'next monday 07:29:15' +%s)
export LD_PRELOAD=$libfaketime FAKETIME="+$((monday - $(date +%s)))" DONT_FAKE_MONOTONIC=1
[ "$(date +%u)" = 1 ] || fail "the fake clock does not say Monday: $(date)"
start_program "$program" --start
unset LD_PRELOAD FAKETIME DONT_FAKE_MONOTONIC
wait_until $((45 + E2E_DEADLINE)) test -s "$marker" ||
  fail "the entry was not called on Monday"
[ "$(cat "$marker")" = "1.07:30" ] || fail "called at $(cat "$marker"), not Monday 07:30"
grep -qxF -- "$stored" "$ini" || fail "the entry is gone after the second start: $(cat "$ini")"
kill "$app"
wait "$app" 2>/dev/null || true
app=
echo "recurring_entry: passed"
exit 0
