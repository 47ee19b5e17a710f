#!/usr/bin/env bash
# As root, the Qt program offscreen with an armed event holds a timer on
# CLOCK_REALTIME_ALARM (clockid 8 in /proc/PID/fdinfo) set one minute before
# the armed minute when WakeForEvent=1, and none with 0. The helper holds one
# such timer for a time ahead while its standard input stays open, and refuses
# a time past or further than a year. Exits 77 (skipped) when not root.
# A user who is not root gets the same alarm through a copy of the helper
# given CAP_WAKE_ALARM, and the helper goes with the program.
# Usage: wake_alarm.sh PATH_TO_TOLVAREK PATH_TO_TOLVAREK_WAKE
set -euo pipefail
program=$1
helper=$2
[ "$(id -u)" -eq 0 ] || { echo "not root: no wake alarm may be set"; exit 77; }
deadline=${E2E_DEADLINE:-60}
home=$(mktemp -d)
app=
cleanup() {
  [ -z "$app" ] || { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; } || true
  rm -rf "$home"
  [ -z "${user:-}" ] || rm -rf "$user"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
await() {
  local why=$1 end=$((SECONDS + deadline))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$why"
    sleep 0.05
  done
}
# The moment (seconds since the epoch) the alarm timers of process $1 are set
# for, one a line: now plus what is left of each.
alarms() {
  local f
  for f in /proc/"$1"/fdinfo/*; do
    awk -v now="$(date +%s)" '$1 == "clockid:" && $2 == 8 { alarm = 1 }
      alarm && $1 == "it_value:" { gsub(/[(),]/, " "); print now + $2 }' "$f" 2>/dev/null || true
  done
}
logged() {
  [ -f "$1/TOLVAREK.LOG" ] && tr -d '\r' <"$1/TOLVAREK.LOG" | awk -v m="$2" -v c="$3" \
    'prev == m && $0 == c { found = 1 } { prev = $0 } END { exit !found }'
}
has_alarm() { [ -n "$(alarms "$1")" ]; }
# Whether $1 is within a second of $2: what is left is read a moment after "now" is.
near() { [ "$1" -ge $(($2 - 1)) ] && [ "$1" -le $(($2 + 1)) ]; }
# Whether process $1 has ended (reaped or not).
ended() {
  local state
  ! state=$(ps -o stat= -p "$1" 2>/dev/null) || [ "${state#Z}" != "$state" ]
}

# Ten minutes ahead, to the minute.
at=$(($(date +%s) / 60 * 60 + 600))
for wake in 1 0; do
  dir=$home/wake$wake
  mkdir -m 700 "$dir"
  {
    printf '[options]\nActLog=1\nWakeForEvent=%s\n' "$wake"
    printf '[armed]\nEventCommand=true\nEventTime=%s\nEventDate=%s\n' \
      "$(date -d "@$at" +%H:%M)" "$(date -d "@$at" +%m/%d/%y)"
  } >"$dir/Tolvarek.INI"
  TOLVAREK_DESKTOP=qt QT_QPA_PLATFORM=offscreen TOLVAREK_HOME=$dir DBUS_SYSTEM_BUS_ADDRESS=unix:path=/dev/null/none \
    "$program" --start </dev/null >"$dir/out.log" 2>&1 &
  app=$!
  await "WakeForEvent=$wake: the saved event was not armed" logged "$dir" "Next Event Loaded;" true
  if [ "$wake" = 1 ]; then
    await "WakeForEvent=1: no CLOCK_REALTIME_ALARM timer in /proc/$app/fdinfo" has_alarm "$app"
    set_for=$(alarms "$app")
    [ "$(wc -l <<<"$set_for")" = 1 ] || fail "more than one alarm timer: $set_for"
    near "$set_for" $((at - 60)) ||
      fail "the alarm stands at $(date -d "@$set_for"), not a minute before $(date -d "@$at")"
  else
    ! has_alarm "$app" || fail "WakeForEvent=0: an alarm timer all the same: $(alarms "$app")"
  fi
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
done

# The helper: held while its input stays open, gone when it closes.
mkfifo "$home/input"
"$helper" $((at - 60)) <"$home/input" 2>"$home/helper.err" &
helper_pid=$!
exec 9>"$home/input"
await "the helper holds no alarm timer: $(cat "$home/helper.err")" has_alarm "$helper_pid"
near "$(alarms "$helper_pid")" $((at - 60)) ||
  fail "the helper's alarm stands at $(alarms "$helper_pid"), not $((at - 60))"
exec 9>&-
await "the helper stayed after its input closed" ended "$helper_pid"
code=0
wait "$helper_pid" || code=$?
[ "$code" = 0 ] || fail "the helper ended with $code after its input closed"
for wrong in $(($(date +%s) - 5)) $(($(date +%s) + 367 * 86400)) soon; do
  code=0
  "$helper" "$wrong" </dev/null || code=$?
  [ "$code" = 2 ] || fail "the helper took $wrong (exit $code)"
done
# Another user: the Qt program beside a helper with the capability, as the package installs them.
# Its folder is one the other user can reach: TMPDIR may lie under a home
# folder only we may enter.
user=$(mktemp -d -p /tmp tolvarek-wake-XXXXXX)
chmod 755 "$user"
cp "$(dirname "$program")/tolvarek-qt" "$helper" "$user/"
setcap cap_wake_alarm+ep "$user/tolvarek-wake" || fail "setcap could not give the helper its capability"
mkdir -m 700 "$user/home"
{
  printf '[options]\nActLog=1\nWakeForEvent=1\n'
  printf '[armed]\nEventCommand=true\nEventTime=%s\nEventDate=%s\n' \
    "$(date -d "@$at" +%H:%M)" "$(date -d "@$at" +%m/%d/%y)"
} >"$user/home/Tolvarek.INI"
chown -R nobody "$user/home"
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$user/home" \
  XDG_RUNTIME_DIR="$user/home" TOLVAREK_HOME="$user/home" QT_QPA_PLATFORM=offscreen \
  DBUS_SYSTEM_BUS_ADDRESS=unix:path=/dev/null/none "$user/tolvarek-qt" --start </dev/null \
  >"$user/out.log" 2>&1 &
app=$!
helper_of() { pgrep -P "$app" -x tolvarek-wake; }
has_helper() { helper_of >/dev/null; }
await "the program started no helper: $(cat "$user/out.log")" has_helper
user_helper=$(helper_of)
await "the helper holds no alarm timer" has_alarm "$user_helper"
near "$(alarms "$user_helper")" $((at - 60)) ||
  fail "the helper's alarm stands at $(date -d "@$(alarms "$user_helper")"), not a minute before $(date -d "@$at")"
! has_alarm "$app" || fail "the program itself holds an alarm timer without the capability"
kill "$app"
wait "$app" 2>/dev/null || true
app=
await "the helper stayed after the program ended" ended "$user_helper"
echo "wake_alarm: passed"
