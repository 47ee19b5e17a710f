#!/usr/bin/env bash
# The peer measured, not quoted: how many milliseconds after each minute's
# start Debian's cron starts a job, on this machine. Needs the cron package
# and no cron already running; runs cron in the foreground for MINUTES with a
# crontab of one line, then stops it and puts the user's crontab back.
# Usage: bench/cron_peer.sh [MINUTES]
set -euo pipefail
minutes=${1:-3}
if ! command -v cron >/dev/null; then
  echo "cron_peer: not measured (the cron package is not installed)"
  exit 0
fi
if pgrep -x cron >/dev/null; then
  echo "cron_peer: not measured (a cron is already running here)"
  exit 0
fi
work=$(mktemp -d)
saved=$work/crontab.saved
had=0
crontab -l >"$saved" 2>/dev/null && had=1
cron_pid=
restore() {
  [ -n "$cron_pid" ] && kill "$cron_pid" 2>/dev/null || true
  if [ "$had" = 1 ]; then crontab "$saved"; else crontab -r 2>/dev/null || true; fi
  rm -rf "$work"
}
trap restore EXIT
echo "* * * * * date +\%s.\%N >> $work/starts" | crontab -
cron -f -L 0 >/dev/null 2>&1 &
cron_pid=$!
end=$(( ($(date +%s) / 60 + minutes + 1) * 60 + 5 ))
while [ "$(date +%s)" -lt "$end" ]; do sleep 1; done
late=$(awk '{ printf "%.0f\n", ($1 - int($1 / 60) * 60) * 1000 }' "$work/starts" 2>/dev/null || true)
if [ -z "$late" ]; then
  echo "cron_peer: cron started nothing in $minutes minutes"
  exit 0
fi
median=$(sort -n <<<"$late" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "cron_peer: median $median ms after the minute (runs: $(tr '\n' ' ' <<<"$late"))"
exit 0
