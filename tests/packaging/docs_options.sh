#!/usr/bin/env bash
# Every option the program's --help names is in the four documents: the
# manual page, the README, TOLVAREK.TXT and the help document; and the
# manual page and TOLVAREK.TXT describe recurring entries and --upcoming.
# Usage: docs_options.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
src=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
usage=$(TOLVAREK_HOME=$home "$program" --help) || fail "--help exited with $?"
# The option column: "  -h, --help   text" and "      --autostart on|off text":
# a line's leading words while they begin with a hyphen.
options=$(awk '/^ +-/ { for (i = 1; i <= NF && $i ~ /^-/; ++i) { sub(/,$/, "", $i); print $i } }' \
  <<<"$usage" | sort -u)
[ "$(wc -w <<<"$options")" -ge 5 ] || fail "too few options read from --help: $options"

# The page's roff source with its escaped hyphens as typed.
man=$(sed 's/\\-/-/g' "$src/packaging/tolvarek.1")
declare -A docs=(
  [man]=$man
  [README.md]=$(cat "$src/README.md")
  [TOLVAREK.TXT]=$(cat "$src/docs/TOLVAREK.TXT")
  [help.html]=$(cat "$src/docs/help.html")
)
missing=()
for option in $options; do
  for doc in "${!docs[@]}"; do
    # Whole: --recent is not found in --recently, nor -h in --hide.
    grep -qE -e "(^|[^-[:alnum:]])${option}([^-[:alnum:]]|$)" <<<"${docs[$doc]}" ||
      missing+=("$doc does not name $option")
  done
done
[ ${#missing[@]} -eq 0 ] || fail "$(printf '%s; ' "${missing[@]}")"

# The list's recurring entries: the prefix and the forms, where the list's layout is told.
cmdlist=$(sed -n '/^\.B \[cmdlist\]/,/^\.SH/p' <<<"$man")
grep -qF '.B *' <<<"$cmdlist" || fail "the page's [cmdlist] does not name the * prefix"
for form in 'Mo-Fr' '**/15/**' '12/24/**'; do
  grep -qF -e "$form" <<<"$cmdlist" || fail "the page's [cmdlist] does not name $form"
  grep -qF -e "$form" <<<"${docs[TOLVAREK.TXT]}" || fail "TOLVAREK.TXT does not name $form"
done
grep -q '^RECURRING DATES$' <<<"${docs[TOLVAREK.TXT]}" || fail "TOLVAREK.TXT tells no recurring dates"
echo "docs_options: passed ($(wc -w <<<"$options") options in 4 documents)"
