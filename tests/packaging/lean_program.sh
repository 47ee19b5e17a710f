#!/usr/bin/env bash
# The terminal program links no library of the desktop: none of Qt, ICU, GLib,
# GIO, X11, xcb or D-Bus is among what it needs. Usage: lean_program.sh PROGRAM
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: readelf found no NEEDED in $1" >&2; exit 1; }
if bad=$(grep -E '^lib(Qt|icu|glib|gio|gobject|X11|xcb|dbus|X)' <<<"$needed"); then
  echo "FAIL: $1 needs $(tr '\n' ' ' <<<"$bad")" >&2
  exit 1
fi
echo "lean_program: $1 needs only $(tr '\n' ' ' <<<"$needed")"
