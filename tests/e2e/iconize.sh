#!/usr/bin/env bash
# Iconize Event on X11: a call starts xterm and a Qt program (from a shell
# script, so both are the started program's children). Three copies run at
# once, each on an X server of its own, with the event armed for the next
# minute by --start: under openbox with Iconize on both windows are iconic
# (WM_STATE), with Iconize off both are normal; on a bare X server without a
# window manager, with Iconize on, both stay unmapped.
# Usage: iconize.sh PATH_TO_TOLVAREK PATH_TO_QT_PROGRAM
here=$(dirname "$0")
. "$here/xvfb_lib.sh"
program=$1
qt_program=$2
home=$(mktemp -d)
pids=()
servers=()
trap 'set +e; kill "${pids[@]}" "${background[@]}" 2>/dev/null; kill "${servers[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"; true' EXIT
command -v xterm >/dev/null || fail "no xterm"

# The next minute at least 20 seconds away, so that every copy is up before it.
next=$(( ($(date +%s) + 20) / 60 * 60 + 60 ))
# Copy $1 on a display of its own, with or without openbox ($2), Iconize=$3.
start_copy() {
  local dir=$home/$1
  mkdir -p "$dir"
  start_xvfb
  servers+=("$XVFB_PID")
  eval "display_$1=$DISPLAY"
  [ "$2" != openbox ] || start_openbox
  printf '[options]\nWarnPreEvent=0\nWarnPostEvent=0\nIconize=%s\nActLog=1\n' "$3" >"$dir/Tolvarek.INI"
  # A script, so that the command fits its 80 characters.
  printf 'xterm -title Called-XTerm &\nexec "%s" "%s"\n' "$qt_program" "$dir/typed" >"$dir/run"
  printf '[armed]\nEventCommand=sh -c '"'"'exec sh "$TOLVAREK_HOME/run"'"'"'\n' >>"$dir/Tolvarek.INI"
  printf 'EventTime=%s\nEventDate=%s\n' "$(date -d "@$next" +%H:%M)" \
    "$(date -d "@$next" +%m/%d/%y)" >>"$dir/Tolvarek.INI"
  run_copy "$dir" env TOLVAREK_HOME="$dir" "$program" --start
}
. "$here/copy_lib.sh"
start_copy on openbox 1
start_copy off openbox 0
start_copy bare none 1

# The WM_STATE of the windows named $2 on display $1, one a line; none while there are none.
states() {
  local w
  for w in $(DISPLAY=$1 xdotool search --name "^$2\$" 2>/dev/null); do
    DISPLAY=$1 xprop -id "$w" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
  done
}
# Whether every window named $2 on $1 that has a WM_STATE has state $3, and one has.
all_in() { local s; s=$(states "$1" "$2"); [ -n "$s" ] && ! grep -qvx "$3" <<<"$s"; }
# Whether every window named $2 on $1 is unmapped, and one exists.
all_unmapped() {
  local w found=
  for w in $(DISPLAY=$1 xdotool search --name "^$2\$" 2>/dev/null); do
    found=1
    DISPLAY=$1 xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsUnMapped' || return 1
  done
  [ -n "$found" ]
}

for copy in on off bare; do
  wait_until $((next - $(date +%s) + E2E_DEADLINE)) \
    logged "$home/$copy/TOLVAREK.LOG" "Event Call Successful" ||
    fail "copy $copy did not call: $(tr -d '\r' <"$home/$copy/TOLVAREK.LOG" 2>/dev/null)"
done
for name in Called-XTerm "Typing Target"; do
  wait_until "$E2E_DEADLINE" all_in "$display_on" "$name" Iconic ||
    fail "$name is not iconic with Iconize on: $(states "$display_on" "$name")"
  wait_until "$E2E_DEADLINE" all_in "$display_off" "$name" Normal ||
    fail "$name is not normal with Iconize off: $(states "$display_off" "$name")"
  # Without a window manager the window has been seen (it came, under the name) and is unmapped.
  wait_until "$E2E_DEADLINE" all_unmapped "$display_bare" "$name" ||
    fail "$name is mapped on a bare X server with Iconize on"
done
# Still so once both have come: no later request undoes either.
for name in Called-XTerm "Typing Target"; do
  all_in "$display_on" "$name" Iconic || fail "$name was shown again with Iconize on"
  all_in "$display_off" "$name" Normal || fail "$name was minimized with Iconize off"
done
echo "iconize: passed"
exit 0
