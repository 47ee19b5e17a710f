#!/usr/bin/env bash
# The hour the clocks skip: in Europe/Berlin on 03/28/27 they go from 02:00
# to 03:00. Under a fake clock (libfaketime) from shortly before 02:00 that
# day, --upcoming lists the armed 02:30 event and the list's 02:45 entry at
# 03:00, and the program calls both at 03:00, in that order, with no
# "Event Missed;" record.
# Usage: skipped_hour.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep -m1 '/libfaketime\.so\.1$') ||
  fail "libfaketime is not installed (scripts/install-deps)"
begin_test
export TZ=Europe/Berlin
ini=$home/Tolvarek.INI
log=$home/TOLVAREK.LOG
# Named by a variable, not in the command: the command's 80 characters must
# not depend on the length of the temporary folder's path.
export SKIPPED_HOUR_MARK=$home/called
first="sh -c 'date +%H:%M.first >> \"\$SKIPPED_HOUR_MARK\"'"
second="sh -c 'date +%H:%M.second >> \"\$SKIPPED_HOUR_MARK\"'"
printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nClockFast=1\nActLog=1\nRunList=1\n' > "$ini"
printf '[cmdlist]\nCmdList1==03/28/27  02:30  %s\nCmdList2==03/28/27  02:45  %s\n' \
  "$first" "$second" >> "$ini"
printf '[armed]\nEventCommand=%s\nEventTime=02:30\nEventDate=03/28/27\n' "$first" >> "$ini"

# Seventy seconds before the gap, for the program and for what it starts: an
# offset, which every process under it keeps (an absolute time starts anew in each).
offset=$(($(date -d '2027-03-28 01:58:50' +%s) - $(date +%s)))
[ "$offset" -ge 0 ] && offset=+$offset
export LD_PRELOAD=$libfaketime FAKETIME=$offset DONT_FAKE_MONOTONIC=1
[ "$(date +%m/%d/%y.%H)" = 03/28/27.01 ] || fail "the fake clock does not say 01:58 on 03/28/27: $(date)"
upcoming=$("$program" --upcoming) || fail "--upcoming ended with $?"
expected="03/28/27  03:00  $first
03/28/27  03:00  $second"
[ "$upcoming" = "$expected" ] || fail "--upcoming listed: $upcoming"
start_program "$program" --start
unset LD_PRELOAD FAKETIME DONT_FAKE_MONOTONIC

two_calls() { [ "$(wc -l < "$SKIPPED_HOUR_MARK" 2>/dev/null || echo 0)" -ge 2 ]; }
wait_until $((70 + E2E_DEADLINE)) two_calls ||
  fail "not both called: $(cat "$SKIPPED_HOUR_MARK" 2>/dev/null) $(tr -d '\r' < "$log")"
[ "$(cat "$SKIPPED_HOUR_MARK")" = "03:00.first
03:00.second" ] || fail "called at: $(cat "$SKIPPED_HOUR_MARK")"
[ "$(records "$log" "Time Elapsed, Event Called;")" = 2 ] || fail "log: $(tr -d '\r' < "$log")"
[ "$(records "$log" "Event Missed;")" = 0 ] || fail "logged as missed: $(tr -d '\r' < "$log")"
kill "$app"
wait "$app" 2>/dev/null || true
app=
echo "skipped_hour: passed"
exit 0
