#!/usr/bin/env bash
# A display that is slow to accept: the program's own probe is let in, then
# Qt's connection is refused (twice), as a loaded server at login does. The
# program waits for the display and comes up instead of ending at Qt's
# "no Qt platform plugin could be initialized".
# Usage: slow_display.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
begin_test
real=$DISPLAY
proxy=
# A display number of our own for the stand-in, taken with the lock file an
# X server takes, so that no other test's server takes it meanwhile.
for _ in $(seq 30); do
  n=$((200 + RANDOM % 700))
  [ -e "/tmp/.X11-unix/X$n" ] && continue
  (set -o noclobber; printf '%10d\n' $$ > "/tmp/.X$n-lock") 2>/dev/null || continue
  proxy=$n
  break
done
[ -n "$proxy" ] || fail "no free display number for the stand-in"
trap 'rm -f "/tmp/.X$proxy-lock"; end_test' EXIT
python3 "$here/slow_display.py" "$proxy" "/tmp/.X11-unix/X${real#:}" 2,4 > "$home/connections" &
background+=($!)
wait_until "$E2E_DEADLINE" grep -q listening "$home/connections" || fail "the stand-in display did not listen"

# Started as at login: no terminal, nothing on standard input.
DISPLAY=:$proxy "$program" </dev/null >/dev/null 2>>"$home/stderr" &
app=$!
wait_until "$E2E_DEADLINE" eval 'ended "$app" || DISPLAY=$real newest_window "^Tolvarek 1.0$" >/dev/null' || true
ended "$app" && fail "the program ended on a display slow to accept: $(cat "$home/connections")"
DISPLAY=$real window '^Tolvarek 1.0$' >/dev/null || fail "no start-up notice"
[ "$(grep -c refused "$home/connections")" -eq 2 ] ||
  fail "the stand-in refused not two connections: $(cat "$home/connections")"
# Nothing of the refusals reaches the user: the start succeeded.
! grep -q "could not connect\|platform plugin" "$home/stderr" || fail "a refusal was reported"
echo "slow_display: passed"
