#!/usr/bin/env bash
# Tolvarek's windows as a screen reader sees them: the program under Xvfb with
# a window manager and an AT-SPI bus of its own, on a session bus of its own
# (run this under dbus-run-session), its tree read with pyatspi.
# Usage: dbus-run-session -- screen_reader.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus (run under dbus-run-session)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi2-core is not installed (scripts/install-deps)"
# Debian's own Python, which has the bindings; not one that PATH may put first.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed (scripts/install-deps)"
begin_test openbox
"$launcher" --launch-immediately >/dev/null 2>&1 &
background+=("$!")
wait_until "$E2E_DEADLINE" eval 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1' ||
  fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$program"
past_notice
"$python" "$here/screen_reader.py" || fail "the screen reader's view is wrong"
if grep -q "requestActivate" "$home/stderr"; then fail "Qt warned of windows it may not activate"; fi
echo "screen_reader: passed"
