#!/usr/bin/env bash
# An executable linked with the binding loads libvtr itself: it must not
# depend on it at load time, and its RUNPATH must lead to libvtr's folder.
# Usage: check_linkage.sh EXECUTABLE LIBVTR_DIR
set -euo pipefail
dynamic=$(readelf -d "$1")
if grep -q 'NEEDED.*libvtr' <<<"$dynamic"; then
  echo "$1 depends on libvtr at load time" >&2; exit 1
fi
grep -q "RUNPATH.*$2" <<<"$dynamic" || { echo "$1 has no RUNPATH to $2" >&2; exit 1; }
echo "linkage of $1: no load-time dependency, RUNPATH to libvtr"
