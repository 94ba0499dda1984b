#!/usr/bin/env bash
# Builds the release configuration with warnings as errors and makes the
# Debian packages libvtr1, libvtr-dev and vtrsetuptest with CPack, in
# build/package/packages. With --check (as CI runs it), also builds the unit
# tests and the benchmarks under the same flags, so that warnings in them are
# errors too, and
# checks the packages (lintian with no error, their file lists and control
# files, and the packaged files at work: tests/packaging/check_packages.sh).
# Usage: scripts/package.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/package
check=OFF
if [ "${1:-}" = --check ]; then check=ON; fi

# Debian's build flags with every hardening feature (CMake reads CFLAGS,
# CXXFLAGS and LDFLAGS when it first configures, but not CPPFLAGS).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DVTR_BUILD_TESTS=$check -DVTR_BUILD_BENCH=$check >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/packages/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/packages/*.deb

if [ "$check" = ON ]; then
  tests/packaging/check_packages.sh "$build/packages" "$PWD"
fi
