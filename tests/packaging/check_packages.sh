#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh makes: lintian finds no
# error in them; each holds its files (the soname link, the header, the
# manual pages...) and its control files (shlibs and the ldconfig trigger for
# the library, the dependencies on libvtr1); and their files work once
# unpacked: a C program builds against libvtr-dev (CMake and pkg-config) and
# the packaged program finds its toolkit.
# Usage: check_packages.sh PACKAGE_DIR SOURCE_DIR
set -euo pipefail
packages=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

deb() {
  local found=("$packages/$1"_*.deb)
  [ -f "${found[0]}" ] || fail "no package $1 in $packages"
  echo "${found[0]}"
}
library=$(deb libvtr1) development=$(deb libvtr-dev) program=$(deb vtrsetuptest)

status=0
report=$(lintian --fail-on error "$library" "$development" "$program" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian found errors in the packages"

# Each package's files, as patterns over its file list.
holds() {
  local package=$1; shift
  local files
  files=$(dpkg-deb -c "$package" | awk '{print $6}')
  for pattern in "$@"; do
    grep -qx "\./usr/$pattern" <<<"$files" || fail "${package##*/} holds no /usr/$pattern"
  done
}
holds "$library" 'lib/[^/]*/libvtr\.so\.1' 'lib/[^/]*/libvtr\.so\.1\.0\.0' \
  'lib/[^/]*/libvtr/vtr-mode-guard' \
  'share/doc/libvtr1/copyright' 'share/doc/libvtr1/changelog\.gz'
holds "$development" include/vtr.h 'lib/[^/]*/libvtr\.so' 'lib/[^/]*/pkgconfig/vtr\.pc' \
  'lib/[^/]*/cmake/vtr/vtrConfig\.cmake' 'lib/[^/]*/cmake/vtr/vtrConfigVersion\.cmake' \
  'share/man/man3/vtr\.3\.gz' 'share/doc/libvtr-dev/copyright'
holds "$program" bin/VTRSetupTest share/man/man1/VTRSetupTest\.1\.gz \
  share/applications/VTRSetupTest\.desktop share/doc/vtrsetuptest/copyright

control() { dpkg-deb --ctrl-tarfile "$1" | tar -xO "./$2"; }
grep -qx 'libvtr 1 libvtr1 (>= [0-9.]*)' <<<"$(control "$library" shlibs)" || fail "libvtr1 has no shlibs entry for libvtr.so.1"
grep -qx 'activate-noawait ldconfig' <<<"$(control "$library" triggers)" || fail "libvtr1 has no ldconfig trigger"
grep -q 'libsdl2-2.0-0' <<<"$(dpkg-deb -f "$library" Depends)" || fail "libvtr1 does not depend on SDL2's library"
grep -q 'libdecor-0-plugin-1-cairo' <<<"$(dpkg-deb -f "$library" Recommends)" || fail "libvtr1 does not recommend libdecor's plugin"
grep -q 'libvtr1 (= ' <<<"$(dpkg-deb -f "$development" Depends)" || fail "libvtr-dev does not depend on its libvtr1"
grep -q 'libvtr1' <<<"$(dpkg-deb -f "$program" Depends)" || fail "vtrsetuptest does not depend on libvtr1"
grep -q "fonts-dejavu-extra" <<<"$(dpkg-deb -f "$program" Depends)" || fail "vtrsetuptest does not depend on the fonts its forms use (DejaVu Sans Condensed)"

# The unpacked files, as a user of each package would have them.
for package in "$library" "$development" "$program"; do dpkg-deb -x "$package" "$scratch/root"; done
lib=$(find "$scratch/root" -name libvtr.so.1.0.0)
if readelf -d "$lib" | grep -E '\((RUNPATH|RPATH)\)' >&2; then fail "the packaged libvtr carries a library search path"; fi
# The packaged vtr.pc names /usr, whose folders pkg-config knows for the
# system's: it hands a program no -I/usr/include or -L/usr/lib/... .
pc_dir=$(dirname "$(find "$scratch/root" -path '*/pkgconfig/vtr.pc')")
flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs vtr)
[ "$(echo $flags)" = -lvtr ] || fail "the packaged vtr.pc gives system paths: $flags"
# Unpacked here rather than in /, the files are found under a sysroot.
PKG_CONFIG_SYSROOT_DIR=$scratch/root "$source/tests/vtr/check_consumer.sh" "$scratch/root/usr" "$source"
status=0
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY "$scratch/root/usr/bin/VTRSetupTest" 2>&1 >/dev/null) || status=$?
if [ "$status" -ne 1 ] || [ "$errors" != "VTRSetupTest: cannot open the X display" ]; then
  fail "the packaged program ended with status $status, saying: $errors"
fi
echo "packages: lintian finds no error; files, shlibs, trigger and dependencies are there; libvtr-dev builds a C program and the packaged program finds its toolkit"
