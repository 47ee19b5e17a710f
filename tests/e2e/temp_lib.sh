# shellcheck shell=bash
# Shared by the end-to-end scripts (through xvfb_lib.sh and tmux_lib.sh).

# A new folder for a test whose sockets live in it: a socket's path must fit
# 108 bytes, so a long TMPDIR gives way to /tmp.
socket_temp_dir() {
  local base=${TMPDIR:-/tmp}
  [ ${#base} -le 50 ] || base=/tmp
  mktemp -d -p "$base"
}
