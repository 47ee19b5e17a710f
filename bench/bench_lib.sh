# Shared by the timing scripts: CPU time in nanoseconds, the two cores the
# sides are pinned to, and the median and spread of a column of figures.

# CPU time of process $1 so far, in nanoseconds, summed over its threads
# (the scheduler's own count, not clock ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }

# The cores this process may run on, one a line: its CPU affinity (what
# taskset gave it), not the machine's count, so that a run pinned to a few
# cores measures on those.
allowed_cores() {
  taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= (NF > 1 ? $2 : $1); c++) print c }'
}
mapfile -t cores < <(allowed_cores)
# The two cores the sides run on: the last two allowed, away from whatever
# the first cores are busy with. One core: both on it.
pin_a=${cores[-1]}
pin_b=${cores[${#cores[@]} > 1 ? -2 : -1]}
# The cores allowed but the ones given, one a line.
other_cores() { local c; for c in "${cores[@]}"; do [[ " $* " == *" $c "* ]] || echo "$c"; done; }

median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
# Ratios of each turn, the array named $1 over the array named $2.
ratios() { local -n a=$1 b=$2; local i; for i in "${!a[@]}"; do awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { printf "%.2f\n", (y > 0 ? x / y : 0) }'; done; }
# "median (lowest-highest)" of the figures given.
spread() { printf '%s\n' "$@" | median | tr -d '\n'; printf ' (%s)' "$(printf '%s\n' "$@" | range)"; }

# Waits until file $1 holds a line, at most a minute; prints it.
first_line() {
  local _
  for _ in $(seq 600); do
    [ -s "$1" ] && { head -1 "$1"; return 0; }
    sleep 0.1
  done
  return 1
}
