#!/usr/bin/env bash
# The layers check on small trees of its own: a clean one passes; an include
# of a floor above, two folders of one floor in a circle, our header in <>, a
# folder on no floor and an upward include LAYERS still names though it is
# gone each fail, naming the file; so does a file over 450 lines, and one of
# exactly 450 passes. Usage: layers_test.sh PATH_TO_layers.py
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# case NAME EXPECTED_STATUS EXPECTED_TEXT FILE=CONTENT...
case_() {
  local name=$1 status=$2 text=$3
  shift 3
  local tree=$tmp/$name
  mkdir -p "$tree"
  printf 'top\nmid side\nlow\n' >"$tree/LAYERS"
  for entry in "$@"; do
    local file=${entry%%=*}
    mkdir -p "$tree/$(dirname "$file")"
    printf '%b' "${entry#*=}" >"$tree/$file"
  done
  local out got
  out=$(python3 "$check" "$tree" 2>&1)
  got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $name: status $got (wanted $status), output:"
    echo "$out"
    failed=1
  fi
}

base=(low/l.h='#pragma once\n' mid/m.h='#include "low/l.h"\n' top/t.cpp='#include "mid/m.h"\n#include "side/s.h"\n'
      side/s.h='#include "low/l.h"\n#include <vector>\n')
case_ clean 0 "no include points up" "${base[@]}"
case_ upward 1 'low/u.cpp: includes mid/m.h, a floor above' "${base[@]}" low/u.cpp='#include "mid/m.h"\n'
case_ circle 1 'folders in a circle: mid, side' "${base[@]}" mid/c.cpp='#include "side/s.h"\n' \
  side/c.cpp='#include "mid/m.h"\n'
case_ angle 1 'top/a.cpp: includes our low/l.h in <>' "${base[@]}" top/a.cpp='#include <low/l.h>\n'
case_ nofloor 1 'other/o.cpp: its folder stands on no floor' "${base[@]}" other/o.cpp='#include "low/l.h"\n'
case_ named 0 'but the 1 LAYERS names' "${base[@]}" low/u.cpp='#include "mid/m.h"\n' \
  LAYERS='top\nmid side\nlow\nupward low/u.cpp mid/m.h\n'
case_ mended 1 "'upward low/u.cpp mid/m.h' is no longer so" "${base[@]}" low/u.cpp='#include "low/l.h"\n' \
  LAYERS='top\nmid side\nlow\nupward low/u.cpp mid/m.h\n'
lines() { printf '// line\\n%.0s' $(seq "$1"); }
case_ longest 0 "none over 450 lines" "${base[@]}" low/long.cpp="$(lines 450)"
case_ longer 1 'low/long.cpp: 451 lines, over 450' "${base[@]}" low/long.cpp="$(lines 451)"
[ $failed = 0 ] && echo "layers_test: passed"
exit $failed
