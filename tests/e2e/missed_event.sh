#!/usr/bin/env bash
# The real program under Xvfb, started with --start on Call From List: it arms
# the list's first entry while the start-up notice is still up; stopped across
# that minute (as a suspend does) and continued, it logs the event as missed,
# does not start it, and arms the next entry. Its "Event Missed" box is left
# open: the next entry is still called on its minute, under the box.
# Usage: missed_event.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test
log=$home/TOLVAREK.LOG

# The event minute: at least 40 seconds away, so that a loaded machine has
# started the program and armed it before then.
now=$(date +%s)
first=$(( (now / 60 + 1) * 60 ))
[ $(( first - now )) -lt 40 ] && first=$(( first + 60 ))
second=$(( first + 120 ))
# The command that makes file $1 in the settings folder; through TOLVAREK_HOME,
# so that it fits its field whatever the temporary folder's path.
touches() { printf "sh -c 'touch \"\$TOLVAREK_HOME/%s\"'" "$1"; }
entry() { echo "=$(date -d "@$1" +%m/%d/%y)  $(date -d "@$1" +%H:%M)  $(touches "$2")"; }
{
  printf '[options]\nRunList=1\nRecycleList=0\nWarnPreEvent=0\nWarnPostEvent=1\nActLog=1\n'
  printf '[cmdlist]\nCmdList1=%s\nCmdList2=%s\n' "$(entry "$first" a)" "$(entry "$second" b)"
} > "$home/Tolvarek.INI"

# The record whose first line is $1 and second line $2, waited for up to $3 seconds.
record() {
  local tries=$(( $3 * 10 ))
  for _ in $(seq "$tries"); do
    [ -f "$log" ] && tr -d '\r' < "$log" | awk -v m="$1" -v c="$2" \
      'prev == m && $0 == c { found = 1 } { prev = $0 } END { exit !found }' && return 0
    sleep 0.1
  done
  return 1
}

# In a session of its own: should the shell that started the tests exit while
# the program is stopped, the kernel would hang up the whole orphaned process
# group, this script included.
start_program setsid "$program" --start
window '^Tolvarek 1.0$' >/dev/null || fail "no start-up notice"
record "Next Event Loaded;" "$(touches a)" "$E2E_DEADLINE" || fail "the first entry was not armed: $(tr -d '\r' < "$log" 2>/dev/null)"
[ "$(date +%s)" -lt $(( first - 2 )) ] || fail "armed too late to stop it before its minute"

kill -STOP "$app"
# Stopped until the whole event minute has gone by.
while [ "$(date +%s)" -lt $(( first + 61 )) ]; do sleep 0.5; done
kill -CONT "$app"

record "Event Missed;" "$(touches a)" "$E2E_DEADLINE" || fail "no Event Missed record: $(tr -d '\r' < "$log")"
record "Next Event Loaded;" "$(touches b)" "$E2E_DEADLINE" || fail "the next entry was not armed: $(tr -d '\r' < "$log")"
[ -e "$home/a" ] && fail "the missed event was started"
# The settings file is written after the log record: wait for it too.
wait_until "$E2E_DEADLINE" grep -qxF "EventCommand=$(touches b)" "$home/Tolvarek.INI" || fail "the armed event was not kept: $(cat "$home/Tolvarek.INI")"

missed=$(window '^Event Missed$') || fail "no Event Missed box"
wait_until 150 test -e "$home/b" || fail "the next entry was not called under the open box: $(tr -d '\r' < "$log")"
[ "$(date +%s)" -lt $(( second + 30 )) ] || fail "the next entry was called late, at $(date +%T)"
xdotool search --onlyvisible --name '^Event Missed$' | grep -qx "$missed" || fail "the Event Missed box did not stay open"

kill -TERM "$app"
wait "$app" || true
app=
echo "missed_event: passed"
exit 0
