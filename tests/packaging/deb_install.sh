#!/usr/bin/env bash
# Builds the .deb of the build tree $1, installs it on this machine with apt,
# starts the installed program with --version, checks the installed files and
# removes the package again. Exits 77 (skipped) where it may not install.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
installed=
cleanup() {
  [ -z "$installed" ] || "${sudo[@]}" apt-get remove -y -o DPkg::Lock::Timeout=600 tolvarek >/dev/null 2>&1 || true
  rm -rf "$out"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "not root and no sudo: the package is not installed"; exit 77; }
  sudo=(sudo -n)
fi

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$out/cpack.log")"
debs=("$out"/tolvarek_*.deb)
[ -f "${debs[0]}" ] || fail "no tolvarek_*.deb made: $(ls "$out")"
deb=${debs[0]}

# Found by dpkg-shlibdeps: the libraries the program links; and the SVG plugins.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libncursesw6 libc6 libqt6svg6; do
  grep -q "$lib" <<<"$depends" || fail "no $lib in Depends: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/tolvarek ./usr/libexec/tolvarek/tolvarek-qt ./usr/libexec/tolvarek/tolvarek-wake \
  ./usr/share/applications/tolvarek.desktop \
  ./usr/share/icons/hicolor/scalable/apps/tolvarek.svg ./usr/share/tolvarek/help.html \
  ./usr/share/tolvarek/TOLVAREK.TXT ./usr/share/doc/tolvarek/TOLVAREK.TXT \
  ./usr/share/man/man1/tolvarek.1.gz ./usr/share/metainfo/tolvarek.metainfo.xml \
  ./usr/share/doc/tolvarek/copyright ./usr/share/doc/tolvarek/changelog.gz; do
  grep -q " $file\$" <<<"$contents" || fail "$file is not in the package"
done

# What Debian's own checker calls an error; its warnings and notes are its to judge.
lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || fail "lintian: $(cat "$out/lintian.log")"

# One package test on this machine at a time, whoever runs it.
exec 8>/tmp/tolvarek-package-test.lock
flock -w 900 8 || fail "the package test lock stayed taken"
if dpkg-query -W -f='${Status}' tolvarek 2>/dev/null | grep -q "install ok installed"; then
  echo "tolvarek is installed on this machine already: the test would remove it"
  exit 77
fi
installed=yes
(cd "$out" && "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt install -y -o DPkg::Lock::Timeout=600 "./$(basename "$deb")") >"$out/apt.log" 2>&1 ||
  fail "apt install: $(cat "$out/apt.log")"
version=$(/usr/bin/tolvarek --version) || fail "the installed program exits with $?"
# The wake helper may set a wake alarm for a user who is not root, and nothing more.
caps=$(getcap /usr/libexec/tolvarek/tolvarek-wake)
grep -q "cap_wake_alarm=ep\$" <<<"$caps" || fail "the wake helper has not its capability: ${caps:-none}"
[ "$version" = "Tolvarek 1.0" ] || fail "the installed program says $version"
# Where a display opens, the installed program runs the Qt program in its place.
home=$out/home
mkdir -m 700 "$home"
TOLVAREK_HOME=$home QT_QPA_PLATFORM=offscreen /usr/bin/tolvarek </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 300); do
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/libexec/tolvarek/tolvarek-qt ] && break
  sleep 0.1
done
exe=$(readlink "/proc/$pid/exe" 2>/dev/null || echo "nothing (it ended)")
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$exe" = /usr/libexec/tolvarek/tolvarek-qt ] || fail "with a display the installed program runs $exe"
[ "$(man -w tolvarek)" = /usr/share/man/man1/tolvarek.1.gz ] || fail "man finds $(man -w tolvarek 2>&1)"
cmp -s /usr/share/tolvarek/TOLVAREK.TXT "$(dirname "$0")/../../docs/TOLVAREK.TXT" ||
  fail "TOLVAREK.TXT installed differs"
"${sudo[@]}" apt-get remove -y -o DPkg::Lock::Timeout=600 tolvarek >"$out/remove.log" 2>&1 ||
  fail "apt-get remove: $(cat "$out/remove.log")"
installed=
[ ! -e /usr/bin/tolvarek ] || fail "the program is left after remove"
echo "deb_install: passed ($(basename "$deb"))"
