# Shared by the end-to-end scripts: an Xvfb of our own and xdotool helpers.
set -euo pipefail

start_xvfb() {
  local n
  for n in $(seq 0 50); do
    DISPLAY_NUM=$((200 + (RANDOM + n) % 700))
    [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ] || break
  done
  Xvfb ":$DISPLAY_NUM" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$DISPLAY_NUM"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "Xvfb did not start" >&2
  return 1
}

# The newest window whose name matches $1, waiting up to $2 seconds (default 10).
window() {
  local tries=$(( ${2:-10} * 10 ))
  for _ in $(seq "$tries"); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window named $1" >&2
  return 1
}

gone() {  # waits until no visible window matches $1
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "window $1 is still open" >&2
  return 1
}

# Gives the keyboard to the window named $1 and types keys into it.
focus() {
  local id
  id=$(window "$1")
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.2
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
