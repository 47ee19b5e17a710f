#!/usr/bin/env bash
# Ctrl+C and Ctrl+\ in the terminal back end end Tolvarek as SIGINT does
# (exit 130, options written, list kept), wherever the focus is: in a text
# field, on a button, under a message box, in the Options dialog.
# Usage: terminal_interrupt.sh PATH_TO_TOLVAREK
here=$(dirname "$0")
program=$1
. "$here/tmux_lib.sh"

list=$'[cmdlist]\nCmdList1==12/25/30  09:45  backup --all\n'
# name | keys that lead there, one tmux key each | what is then on the screen | the key
cases=(
  "command field||Current Time / Date|C-c"
  "Start button|Tab Tab Tab|Current Time / Date|C-\\"
  "under a box|M-s|Invalid Command Line|C-c"
  "Options dialog|M-o|Call From List|C-\\"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name keys screen key <<< "$c"
  printf '%s' "$list" > "$home/Tolvarek.INI"
  tmux_start
  past_notice
  for k in $keys; do tm send-keys -t tv "$k"; done
  wait_for "$screen"
  tm send-keys -t tv "$key"
  code=$(tmux_exit_code)
  [ "$code" = 130 ] || fail "$name: $key ended with '$code', not 130"
  grep -q '^\[options\]' "$home/Tolvarek.INI" || fail "$name: the options were not written"
  grep -qx 'CmdList1==12/25/30  09:45  backup --all' "$home/Tolvarek.INI" ||
    fail "$name: the list changed: $(cat "$home/Tolvarek.INI")"
done
echo "terminal_interrupt: passed"
