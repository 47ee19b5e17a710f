# shellcheck shell=bash
# Shared by the end-to-end scripts that drive the terminal back end in tmux:
# a tmux server of our own, the program in its pane with folders of its own,
# and waits on the screen with generous deadlines, so that a loaded machine is
# only slower. Source it with $program set, then call tmux_start.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/temp_lib.sh"

# How long any one wait may take, in seconds; a loaded machine may need many.
deadline=${E2E_DEADLINE:-60}

# The settings folder, and the HOME and XDG folders of the program and of
# anything else the script runs: nothing of the user's is read or written,
# and no copy the user runs is reached.
home=$(mktemp -d)
mkdir -m 700 "$home/home" "$home/run"
export HOME=$home/home XDG_CONFIG_HOME=$home/home/.config XDG_DATA_HOME=$home/home/.local/share \
  XDG_STATE_HOME=$home/home/.local/state XDG_CACHE_HOME=$home/home/.cache XDG_RUNTIME_DIR=$home/run

sock=
tmux_runs=0
tmux_pid=
tm() { tmux -L "$sock" "$@"; }

# Ends the server, and with it the program; the program may still be writing
# its options as it goes, so its folder is removed only once it has ended.
tmux_stop() {
  [ -n "$sock" ] || return 0
  tm kill-server 2>/dev/null || true
  if [ -n "$tmux_pid" ]; then
    local end=$((SECONDS + deadline))
    while running "$tmux_pid" && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
    if running "$tmux_pid"; then
      # Nothing the test started outlives it, even a copy that hangs.
      kill "$tmux_pid" 2>/dev/null || true
      end=$((SECONDS + 5))
      while running "$tmux_pid" && [ "$SECONDS" -lt "$end" ]; do sleep 0.05; done
      kill -KILL "$tmux_pid" 2>/dev/null || true
      tmux_pid=
      echo "FAIL: the program ran on after its terminal went away" >&2
      return 1
    fi
  fi
  tmux_pid=
}
# Whether process $1 runs (an ended one not yet reaped does not).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${state#Z}" = "$state" ]
}
# A copy that outlived its terminal fails the test, however it went before.
tmux_cleanup() {
  local status=${1:-0}
  tmux_stop || status=1
  rm -rf "$home"
  return $status
}
trap 'tmux_cleanup $? || exit $?' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -z "$sock" ] || tm capture-pane -p -t tv >&2 2>/dev/null || true
  exit 1
}

screen() { tm capture-pane -p -t tv; }
# Whether the screen shows the extended regular expression $1.
shows() { screen | grep -qE -- "$1"; }
hides() { ! shows "$1"; }

# Runs "${@:2}" every twentieth of a second until it succeeds; fails saying
# $1 when the deadline passes first.
await() {
  local why=$1 end=$((SECONDS + deadline))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$why"
    sleep 0.05
  done
}
wait_for() { await "no /$1/ on the screen" shows "$1"; }
wait_gone() { await "/$1/ is still on the screen" hides "$1"; }

# Starts "$program" "$@" in a 100x30 pane that keeps its size, on a server of
# its own each time (one still going away cannot take the new session). Its
# pid is $tmux_pid; the pane stays once it ends, for tmux_exit_code.
# Options first: --locale L (LC_ALL, C.UTF-8 unless said), --ignore-hup,
# --env VAR=VALUE (any number of them, set last).
tmux_start() {
  local locale=C.UTF-8 pre='' vars=()
  while [ $# -gt 0 ]; do
    case $1 in
      --locale) locale=$2; shift 2 ;;
      --ignore-hup) pre="trap '' HUP; "; shift ;;
      --env) vars+=("$2"); shift 2 ;;
      *) break ;;
    esac
  done
  tmux_stop || exit 1
  tmux_runs=$((tmux_runs + 1))
  sock="tolvarek-$(basename "$0" .sh)-$$-$tmux_runs"
  rm -f "$home/pid" "$home/exit"
  # The shell in the pane reaps the program and keeps its exit code; the
  # program is what it execs, so its pid is the one it wrote.
  # shellcheck disable=SC2154 # $program is the sourcing script's
  {
    echo "echo \$\$ > $(printf %q "$home/pid")"
    printf 'exec'
    printf ' %q' env TOLVAREK_DESKTOP=terminal "TOLVAREK_HOME=$home" "LC_ALL=$locale" \
      "HOME=$HOME" "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" "XDG_DATA_HOME=$XDG_DATA_HOME" \
      "XDG_STATE_HOME=$XDG_STATE_HOME" "XDG_CACHE_HOME=$XDG_CACHE_HOME" \
      "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" ${vars[@]+"${vars[@]}"} "$program" "$@"
    echo
  } >"$home/run.sh"
  tm -f /dev/null new-session -d -s tv -x 100 -y 30 \
    "${pre}sh $(printf %q "$home/run.sh"); echo \$? > $(printf %q "$home/exit")" \; \
    set-option -t tv remain-on-exit on \; set-option -t tv window-size manual >/dev/null
  await "the program did not start" test -s "$home/pid"
  tmux_pid=$(cat "$home/pid")
}

# Waits until the program has ended and prints its exit code (128 + the
# signal when a signal ended it).
tmux_exit_code() {
  await "the program did not end" test -s "$home/exit"
  cat "$home/exit"
}

# The start-up notice, answered: the main window is up.
past_notice() {
  wait_for "NOT FOR USE WITH CRITICAL APPLICATIONS!!!"
  tm send-keys -t tv Enter
  wait_for "Current Time / Date"
}

# Types command $1, time $2 and date $3 into the main window's fields, each
# field's old text replaced.
type_entry() {
  tm send-keys -t tv M-e
  tm send-keys -t tv C-a
  tm send-keys -t tv -l "$1"
  tm send-keys -t tv M-t
  tm send-keys -t tv -l "$2"
  tm send-keys -t tv Tab
  tm send-keys -t tv -l "$3"
}
