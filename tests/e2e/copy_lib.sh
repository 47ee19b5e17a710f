# For the end-to-end scripts that run several copies of the program at once,
# each with its settings folder and display: after xvfb_lib.sh.

copy_dirs=()
# A failure shows what every copy said.
eval "$(declare -f fail | sed '1s/^fail/xvfb_fail/')"
fail() {
  local d
  for d in "${copy_dirs[@]}"; do
    [ -s "$d/stderr" ] && { echo "($d)"; cat "$d/stderr"; } >>"$home/stderr"
  done
  xvfb_fail "$@"
}

# Starts "${@:2}" in the background on $DISPLAY, its standard error in
# $1/stderr, its pid added to pids. Under load the X server now and then
# refuses a client ("could not connect to display"): such a start is tried
# again, up to three times, as start_program does.
run_copy() {
  local dir=$1 try pid
  shift
  copy_dirs+=("$dir")
  for try in 1 2 3; do
    "$@" 2>"$dir/stderr" &
    pid=$!
    wait_until "$E2E_DEADLINE" eval \
      '! kill -0 $pid 2>/dev/null || [ -n "$(xdotool search --name "^Tolvarek" 2>/dev/null)" ]' ||
      true
    kill -0 "$pid" 2>/dev/null || ! grep -q "could not connect to display" "$dir/stderr" && break
    wait "$pid" || true
    echo "start $try could not connect to $DISPLAY; again" >&2
  done
  pids+=("$pid")
}

# Whether log file $1 holds the record line $2 (it may not exist yet).
logged() { [ -f "$1" ] && at_least "$1" "$2" 1; }
