#!/usr/bin/env bash
# Installs the build into a scratch prefix, checks that the program's manual
# page and desktop entry are there, and starts the installed program
# with no display: it must find its toolkit beside it (the binding loads
# libvtr before main, and would stop the program naming the library), then
# say that there is no display and end with status 1.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/bin/VTRSetupTest
[ -x "$program" ] || { echo "VTRSetupTest was not installed in bin" >&2; exit 1; }
for file in share/man/man1/VTRSetupTest.1.gz share/applications/VTRSetupTest.desktop; do
  [ -f "$prefix/$file" ] || { echo "$file was not installed" >&2; exit 1; }
done

status=0
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2>&1 >/dev/null) || status=$?
if [ "$status" -ne 1 ] || [ "$errors" != "VTRSetupTest: cannot open the X display" ]; then
  echo "the installed program ended with status $status, saying: $errors" >&2
  exit 1
fi
echo "install: bin/VTRSetupTest finds its toolkit and reports a missing display"
