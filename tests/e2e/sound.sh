#!/usr/bin/env bash
# The beep is heard: each beep the program gives is a new playback stream on
# a PulseAudio server of the test's own with a null sink. Two copies run at
# once, each on its own server and settings folder, with an event armed for
# the next minute by --start: a failed call (two beeps) and a countdown with
# Use Sound (ten beeps, one a tick).
# Usage: sound.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
home=$(socket_temp_dir)
pids=()
trap 'set +e; kill "${pids[@]}" "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"; true' EXIT
start_xvfb

# A server in folder $1: its socket is $1/socket; pactl subscribe writes $1/events.
# Each server has a session bus of its own, where it takes its D-Bus name: on
# a desktop with dbus-x11 both would otherwise find one bus through the display,
# and the second would end on "org.PulseAudio1 already taken".
start_pulse() {
  local dir=$1
  mkdir -p "$dir/runtime" && chmod 700 "$dir/runtime"
  dbus-daemon --session --nofork --nosyslog --address="unix:path=$dir/bus" --print-address=3 \
    3>"$dir/bus.address" 2>>"$dir/log" &
  pids+=($!)
  wait_until "$E2E_DEADLINE" test -s "$dir/bus.address" || fail "no session bus in $dir"
  DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus \
    HOME=$dir XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=false --disable-shm=true \
    -L module-null-sink -L "module-native-protocol-unix socket=$dir/socket auth-anonymous=1" \
    >"$dir/log" 2>&1 &
  pids+=($!)
  wait_until "$E2E_DEADLINE" env PULSE_SERVER="unix:$dir/socket" pactl info >/dev/null 2>&1 ||
    fail "no PulseAudio server in $dir: $(cat "$dir/log")"
  PULSE_SERVER="unix:$dir/socket" pactl subscribe >"$dir/events" 2>&1 &
  pids+=($!)
  # Subscribed once a change is seen: the sink muted by toggling.
  wait_until "$E2E_DEADLINE" eval \
    'PULSE_SERVER="unix:$dir/socket" pactl set-sink-mute @DEFAULT_SINK@ toggle; grep -q sink "$dir/events"' ||
    fail "pactl subscribe hears nothing on $dir"
  : >"$dir/events"
}
streams() { grep -c "Event 'new' on sink-input" "$1/events" || true; }

# The next minute at least 20 seconds away, so both copies are up before it.
next=$(( ($(date +%s) + 20) / 60 * 60 + 60 ))
# Copy $1 with options $2 arms command $3 for that minute.
start_copy() {
  local dir=$home/$1
  mkdir -p "$dir"
  start_pulse "$dir"
  printf '[options]\n%bActLog=1\n[armed]\nEventCommand=%s\nEventTime=%s\nEventDate=%s\n' \
    "$2" "$3" "$(date -d "@$next" +%H:%M)" "$(date -d "@$next" +%m/%d/%y)" >"$dir/Tolvarek.INI"
  run_copy "$dir" env TOLVAREK_HOME="$dir" PULSE_SERVER="unix:$dir/socket" "$program" --start
}
. "$here/copy_lib.sh"
start_copy failed 'WarnPreEvent=0\nWarnPostEvent=0\nUseSound=0\n' /no/such/folder/prog
start_copy countdown 'WarnPreEvent=1\nWarnPostEvent=0\nUseSound=1\n' true

wait_until $((next - $(date +%s) + 2 * E2E_DEADLINE)) logged "$home/failed/TOLVAREK.LOG" \
  "Call Failed - /no/such/folder/prog" || fail "the failed call was not reported"
wait_record "$home/countdown/TOLVAREK.LOG" "Event Call Successful"
# Both reports are logged after their last beep; its stream follows within the deadline.
wait_until "$E2E_DEADLINE" eval '[ "$(streams "$home/failed")" -ge 2 ]' ||
  fail "a failed call made $(streams "$home/failed") playback streams, not 2"
wait_until "$E2E_DEADLINE" eval '[ "$(streams "$home/countdown")" -ge 10 ]' ||
  fail "the countdown made $(streams "$home/countdown") playback streams, not 10"
[ "$(streams "$home/failed")" -eq 2 ] || fail "a failed call made $(streams "$home/failed") streams"
[ "$(streams "$home/countdown")" -eq 10 ] ||
  fail "the countdown made $(streams "$home/countdown") streams"
echo "sound: passed"
exit 0
