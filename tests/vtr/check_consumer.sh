#!/usr/bin/env bash
# Builds and runs, on the memory backend, a C program against the libvtr
# found under PREFIX as its users would: with pkg-config, and as a CMake
# project outside the tree with find_package(vtr 1 CONFIG REQUIRED). Asking
# CMake for version 2 must fail.
# Usage: check_consumer.sh PREFIX SOURCE_DIR
set -euo pipefail
prefix=$1 source=$2
consumer=$source/tests/vtr/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pc=$(find "$prefix" -path '*/pkgconfig/vtr.pc' | head -n1)
[ -n "$pc" ] || { echo "no vtr.pc under $prefix" >&2; exit 1; }
export PKG_CONFIG_PATH=${pc%/vtr.pc}
libdir=$(pkg-config --variable=libdir vtr)
[ -e "$libdir/libvtr.so.1" ] || { echo "vtr.pc's libdir $libdir holds no libvtr.so.1" >&2; exit 1; }
cc -std=c99 -Wall -Werror "$consumer/use.c" -o "$work/use-pc" $(pkg-config --cflags --libs vtr) \
  -Wl,-rpath,"$libdir"
VTR_DISPLAY=memory "$work/use-pc"

cmake -S "$consumer" -B "$work/v1" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$work/v1.log" 2>&1 ||
  { cat "$work/v1.log" >&2; echo "find_package(vtr 1) failed" >&2; exit 1; }
cmake --build "$work/v1" >>"$work/v1.log" 2>&1 || { cat "$work/v1.log" >&2; exit 1; }
VTR_DISPLAY=memory "$work/v1/use"

if cmake -S "$consumer" -B "$work/v2" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DVTR_WANTED=2 \
     >"$work/v2.log" 2>&1; then
  echo "find_package(vtr 2) found libvtr $(pkg-config --modversion vtr)" >&2; exit 1
fi
grep -q 'vtrConfig.cmake, version: 1\.' "$work/v2.log" ||
  { cat "$work/v2.log" >&2; echo "find_package(vtr 2) failed for another reason" >&2; exit 1; }
echo "consumer: a C program builds and runs with pkg-config and with find_package(vtr 1); vtr 2 is refused"
