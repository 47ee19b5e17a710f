#!/usr/bin/env bash
# Tolvarek on Wayland, on weston without a GPU (the pixman renderer):
# 1. weston's headless back end, which has no keyboard: a second start shows
#    the main window, whose empty command field draws its caret, and the
#    program lives on (Qt's Wayland plugin used to crash there);
# 2. weston's X11 back end on an Xvfb of our own, for a keyboard: Start
#    minimizes the window, a second start (with an activation token weston
#    cannot take up) brings it back, and the window names its desktop entry;
#    the Options box, minimized by the button Qt's own frame draws on it,
#    comes back, and every window asks for one fixed size.
# Screenshots from weston itself tell what is on the screen.
# Usage: wayland.sh PATH_TO_TOLVAREK [FOLDER_FOR_A_SCREENSHOT]
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
keep=${2:-}
home=$(socket_temp_dir)
app=
weston_pid=
trap 'set +e; kill $app $weston_pid ${XVFB_PID:-} 2>/dev/null; [ -z "$app" ] || wait $app 2>/dev/null; rm -rf "$home"; true' EXIT
command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps)"
[ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' 2>/dev/null | head -1)" ] ||
  fail "Qt's Wayland plugin is not installed (scripts/install-deps)"
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export TOLVAREK_HOME=$home/settings QT_QPA_PLATFORM=wayland
# No input panel over the windows.
printf '[input-method]\npath=\n' > "$home/weston.ini"

# Starts weston with back end $1 on a socket of its own.
start_weston() {
  export WAYLAND_DISPLAY=tolvarek-$$-$1
  weston --backend="$1-backend.so" --use-pixman --width=1024 --height=768 --socket="$WAYLAND_DISPLAY" \
    --idle-time=0 --debug --config="$home/weston.ini" --logger-scopes=log,proto \
    --log="$home/weston-$1.log" >/dev/null 2>&1 &
  weston_pid=$!
  wait_until "$E2E_DEADLINE" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston ($1) did not start"
  wait_until "$E2E_DEADLINE" grep -q "launching.*weston-desktop-shell" "$home/weston-$1.log" ||
    fail "weston ($1) has no shell"
}

stop_weston() {
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  kill $weston_pid 2>/dev/null || true
  wait $weston_pid 2>/dev/null || true
  app=
  weston_pid=
}

# Prints the path of a new screenshot of the whole output.
shot() {
  local dir
  dir=$(mktemp -d "$home/shot.XXXXXX")
  (cd "$dir" && weston-screenshooter >/dev/null 2>&1) || fail "no screenshot"
  ls "$dir"/*.png
}

# How many pixels differ between screenshots $1 and $2.
changed() { compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | awk '{printf "%d\n", $1}' || true; }

# Waits until a screenshot differs from $1 in more than $2 pixels; prints it.
until_changed() {
  local base=$1 least=$2 now end=$((SECONDS + E2E_DEADLINE))
  while :; do
    now=$(shot)
    [ "$(changed "$base" "$now")" -gt "$least" ] && { echo "$now"; return 0; }
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.5
  done
}

# Whether the window titled $2 asked weston in log $1 for one fixed size
# (minimum and maximum alike, not 0 x 0): a box the compositor may neither
# maximize nor stretch, as on X11.
fixed_size() {
  awk -v title="set_title(\"$2\")" '
    function size(call) { match($0, call "\\([^)]*\\)"); return substr($0, RSTART + length(call), RLENGTH - length(call)) }
    match($0, /xdg_toplevel@[0-9]+/) { id = substr($0, RSTART, RLENGTH) }
    /set_min_size\(/ { min[id] = size("set_min_size") }
    /set_max_size\(/ { max[id] = size("set_max_size") }
    index($0, title) { named[id] = 1 }
    END { for (id in named) if (min[id] == max[id] && max[id] != "(0, 0)") found = 1; exit !found }' "$1"
}

# The box around what differs between screenshots $1 and $2 below weston's
# panel (whose clock ticks) and outside the rectangle $3 (WxH+X+Y, blacked
# out in both): "W H X Y".
differs_at() {
  local a b w h x y
  a=$(mktemp "$home/a.XXXXXX.png") b=$(mktemp "$home/b.XXXXXX.png")
  read -r w h x y <<<"$(echo "$3" | tr 'x+' '  ')"
  convert "$1" -fill black -draw "rectangle $x,$y $((x + w)),$((y + h))" -crop 1024x700+0+40 +repage "$a"
  convert "$2" -fill black -draw "rectangle $x,$y $((x + w)),$((y + h))" -crop 1024x700+0+40 +repage "$b"
  read -r w h x y <<<"$(convert "$a" "$b" -compose difference -composite -colorspace gray -threshold 0 \
    -format '%@' info: | tr 'x+' '  ')"
  echo "$w $h $x $((y + 40))"
}

# How many times Options was opened, and windows were closed, by weston's log $1.
options_opened() { grep -c 'set_title("Options")' "$1" || true; }
closed() { grep -c 'xdg_toplevel@[0-9]*\.destroy' "$1" || true; }

# The main window is some 340 x 190 pixels; half of it is plenty to tell.
window_area=30000

# --- 1. headless, no keyboard.
start_weston headless
"$program" 2>"$home/stderr" &
app=$!
wait_until "$E2E_DEADLINE" grep -q 'xdg_toplevel.*set_title.*Tolvarek 1.0' "$home/weston-headless.log" ||
  fail "no start-up notice on weston"
sleep 1
notice=$(shot)
"$program" 2>>"$home/stderr" || fail "the second start was not answered"
shown=$(until_changed "$notice" "$window_area") || fail "the second start did not show the main window"
sleep 2  # the caret blinks meanwhile
ended "$app" && fail "Tolvarek ended on weston without a keyboard (status $(wait $app; echo $?))"
grep -q 'set_app_id("tolvarek")' "$home/weston-headless.log" ||
  fail "the window does not name the desktop entry tolvarek"
stop_weston

# --- 2. a keyboard: the X11 back end.
printf '[options]\nActLog=1\n' > "$TOLVAREK_HOME/Tolvarek.INI"
start_xvfb
start_weston x11
output=
wait_until "$E2E_DEADLINE" eval 'output=$(xwininfo -root -tree | awk "/Weston Compositor/ {print \$1; exit}"); [ -n "$output" ]' ||
  fail "no weston output window"
xdotool windowfocus "$output" mousemove --window "$output" 20 740
env -u DISPLAY "$program" 2>>"$home/stderr" &
app=$!
wait_until "$E2E_DEADLINE" grep -q 'set_title.*"Tolvarek 1.0"' "$home/weston-x11.log" || fail "no start-up notice"
sleep 1
xdotool key Return
wait_until "$E2E_DEADLINE" grep -q 'set_title.*"Tolvarek - 1.0"' "$home/weston-x11.log" || fail "no main window"
sleep 1
main=$(shot)
# Arm this minute tomorrow; Start minimizes the window.
xdotool key alt+e
xdotool type --delay 20 "true"
xdotool key alt+t ctrl+a
xdotool type --delay 20 "$(date +%H:%M)"
xdotool key Tab ctrl+a
xdotool type --delay 20 "$(date -d tomorrow +%m/%d/%y)"
xdotool key Return
wait_until "$E2E_DEADLINE" grep -q "Tolvarek Started, Next Event" "$TOLVAREK_HOME/TOLVAREK.LOG" ||
  fail "Start did not arm: $(cat "$TOLVAREK_HOME/TOLVAREK.LOG")"
wait_until "$E2E_DEADLINE" grep -q 'xdg_toplevel.*set_minimized' "$home/weston-x11.log" ||
  fail "Start did not minimize the window"
gone=$(until_changed "$main" "$window_area") || fail "the minimized window is still on the screen"
XDG_ACTIVATION_TOKEN=made-up-token env -u DISPLAY "$program" 2>>"$home/stderr" ||
  fail "the second start was not answered"
back=$(until_changed "$gone" "$window_area") || fail "the second start did not bring the window back"
awk '/set_minimized/ {m = 1} m && /set_title\("Tolvarek - 1.0"\)/ {f = 1} END {exit !f}' "$home/weston-x11.log" ||
  fail "what came back is not the main window"
ended "$app" && fail "Tolvarek ended"
main_at=$(convert "$gone" "$back" -compose difference -composite -colorspace gray -threshold 0 -format '%@' info:)
# It has the keys again: Alt+O opens Options.
xdotool key alt+o
wait_until "$E2E_DEADLINE" grep -q 'set_title.*"Options"' "$home/weston-x11.log" ||
  fail "the window that came back does not take the keys"
options=$(until_changed "$back" "$window_area") || fail "Options is not on the screen"
# Qt's own frame offers a minimize button even on a box (its right edge less
# 63 pixels, 15 below its top). Pressed, the box comes back with the keys,
# not lost with its owner blocked behind it.
read -r w h x y <<<"$(differs_at "$back" "$options" "$main_at")"
[ "${w:-0}" -gt 100 ] || fail "Options is not on the screen"
opened=$(options_opened "$home/weston-x11.log")
from=$(wc -l <"$home/weston-x11.log")
xdotool mousemove --window "$output" 0 0 mousemove --window "$output" $((x + w - 63)) $((y + 15)) click 1
wait_until "$E2E_DEADLINE" eval 'tail -n +"$from" "$home/weston-x11.log" | grep -q set_minimized' ||
  fail "the minimize button of Options was not pressed"
wait_until "$E2E_DEADLINE" eval '[ "$(options_opened "$home/weston-x11.log")" -gt "$opened" ]' ||
  fail "Options, minimized, did not come back"
shut=$(closed "$home/weston-x11.log")
xdotool key Escape
wait_until "$E2E_DEADLINE" eval '[ "$(closed "$home/weston-x11.log")" -gt "$shut" ]' ||
  fail "Options came back without the keys: Escape did not close it"
for title in "Tolvarek - 1.0" Options; do
  fixed_size "$home/weston-x11.log" "$title" || fail "$title asked weston for no fixed size"
done
if [ -n "$keep" ]; then
  xdotool key Escape
  sleep 1
  cp "$(shot)" "$keep/wayland-weston.png"
fi
echo "wayland: passed"
