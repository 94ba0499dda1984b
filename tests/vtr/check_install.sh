#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the prefix (the installed
# files must not depend on where they were put), and checks what a user of
# libvtr gets: the library under its soname exporting exactly the calls of
# vtr.h and carrying no RUNPATH, the header, the manual page, and a
# pkg-config file and a CMake package with which a C program builds and runs.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/staged" >/dev/null
mv "$scratch/staged" "$scratch/prefix"
prefix=$scratch/prefix
lib=$(find "$prefix" -name libvtr.so.1 | head -n1)
[ -n "$lib" ] || { echo "libvtr.so.1 was not installed" >&2; exit 1; }
[ -f "$prefix/include/vtr.h" ] || { echo "vtr.h was not installed" >&2; exit 1; }
[ -f "$prefix/share/man/man3/vtr.3.gz" ] || { echo "the manual page vtr(3) was not installed" >&2; exit 1; }
[ -f "$(dirname "$lib")/cmake/vtr/vtrConfig.cmake" ] || { echo "the CMake package was not installed" >&2; exit 1; }
dynamic=$(readelf -d "$lib")
grep -q 'SONAME.*\[libvtr.so.1\]' <<<"$dynamic" || { echo "soname is not libvtr.so.1" >&2; exit 1; }
if grep -E '\((RUNPATH|RPATH)\)' <<<"$dynamic" >&2; then
  echo "the installed libvtr carries a library search path" >&2; exit 1
fi
# The desktop mode's guard, where the library looks for it.
[ -x "$(dirname "$lib")/libvtr/vtr-mode-guard" ] || { echo "vtr-mode-guard was not installed beside libvtr" >&2; exit 1; }

declared=$(grep -o 'VTR_API [^(]*(' "$source/platform/vtr/include/vtr.h" | grep -o 'vtr_[a-z_]*(' | tr -d '(' | sort)
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$declared" != "$exported" ]; then
  echo "libvtr exports other symbols than vtr.h declares:" >&2
  diff <(echo "$declared") <(echo "$exported") >&2
  exit 1
fi

"$source/tests/vtr/check_consumer.sh" "$prefix" "$source"
echo "install: libvtr.so.1, vtr.h, vtr.pc and the CMake package work for a C program, from a moved prefix"
