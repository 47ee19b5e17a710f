#!/usr/bin/env bash
# The manual page: clean for mandoc's lint and groff's warnings, and naming
# every option the program takes and every key it reads from [options].
# Usage: man_page.sh SOURCE_DIR
set -euo pipefail
src=$1
page=$src/packaging/tolvarek.1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint: $lint"
[ -z "$lint" ] || fail "mandoc -T lint: $lint"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l: $warnings"
[ -z "$warnings" ] || fail "man -l warns: $warnings"
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)

options=$(grep -o '"--[a-z][a-z-]*"' "$src/app/main.cpp" | tr -d '"' | sort -u)
[ -n "$options" ] || fail "no options found in app/main.cpp"
for option in $options; do
  grep -qe "$option\b" <<<"$text" || fail "the page does not name $option"
done
keys=$(grep -o 'get("[A-Za-z]*"' "$src/settings/settings_file.cpp" | sed 's/get("//; s/"//' | sort -u)
[ "$(wc -w <<<"$keys")" -ge 10 ] || fail "the keys read were not found: $keys"
for key in $keys; do
  grep -qw "$key" <<<"$text" || fail "the page does not name the key $key"
done
echo "man_page: passed ($(wc -w <<<"$options") options, $(wc -w <<<"$keys") keys)"
