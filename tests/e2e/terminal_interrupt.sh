#!/usr/bin/env bash
# Ctrl+C and Ctrl+\ in the terminal back end end Tolvarek as SIGINT does
# (exit 130, options written, list kept), wherever the focus is: in a text
# field, on a button, under a message box, in the Options dialog.
# Usage: terminal_interrupt.sh PATH_TO_TOLVAREK
set -euo pipefail
program=$1
home=$(mktemp -d)
sock="tolvarek-int-$$"
tm() { tmux -L "$sock" "$@"; }
trap 'set +e; tm kill-server 2>/dev/null; rm -rf "$home"; true' EXIT
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t tv >&2 || true
  exit 1
}
deadline=${E2E_DEADLINE:-60}
shows() { tm capture-pane -p -t tv | grep -qF -- "$1"; }
wait_for() {
  local end=$((SECONDS + deadline))
  until shows "$1"; do
    [ "$SECONDS" -lt "$end" ] || fail "no \"$1\" on the screen"
    sleep 0.05
  done
}

list=$'[cmdlist]\nCmdList1==12/25/30  09:45  backup --all\n'
# name | keys that lead there, one tmux key each | what is then on the screen | the key
cases=(
  "command field||Current Time / Date|C-c"
  "Start button|Tab Tab Tab|Current Time / Date|C-\\"
  "under a box|M-s|Invalid Command Line|C-c"
  "Options dialog|M-o|Call From List|C-\\"
)
round=0
for c in "${cases[@]}"; do
  IFS='|' read -r name keys screen key <<< "$c"
  # A server of its own each round: a new one on the name just killed may
  # find the old one still going away ("server exited unexpectedly").
  round=$((round + 1))
  sock="tolvarek-int-$$-$round"
  rm -f "$home/exit"
  printf '%s' "$list" > "$home/Tolvarek.INI"
  tm -f /dev/null new-session -d -s tv -x 100 -y 30 \
    "env TOLVAREK_DESKTOP=terminal TOLVAREK_HOME='$home' LC_ALL=C.UTF-8 '$program'; echo \$? > '$home/exit'; sleep 60"
  wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
  tm send-keys -t tv Enter
  wait_for "Current Time / Date"
  for k in $keys; do tm send-keys -t tv "$k"; done
  wait_for "$screen"
  tm send-keys -t tv "$key"
  end=$((SECONDS + deadline))
  until [ -s "$home/exit" ] || [ "$SECONDS" -ge "$end" ]; do sleep 0.05; done
  [ "$(cat "$home/exit" 2>/dev/null)" = 130 ] ||
    fail "$name: $key ended with '$(cat "$home/exit" 2>/dev/null)', not 130"
  grep -q '^\[options\]' "$home/Tolvarek.INI" || fail "$name: the options were not written"
  grep -qx 'CmdList1==12/25/30  09:45  backup --all' "$home/Tolvarek.INI" ||
    fail "$name: the list changed: $(cat "$home/Tolvarek.INI")"
  tm kill-server 2>/dev/null || true
done
echo "terminal_interrupt: passed"
